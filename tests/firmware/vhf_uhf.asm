; The gates of a VHF/UHF project, built on the include files a press wrote
; into the folder given with -I: the VHF gate on t1234led.inc (XT1, XT2, XT3)
; and z4led.inc, the UHF gate on t123uled.inc (AT1, AT2, AT3) and the UHF
; pass's Z, which no file holds: the firmware's author types the Z that the
; press shows, here given as UHF_Z. Each gate is assembled when its pass
; found constants (-D VHF, -D UHF_Z=n), with its pass's formula constants:
;   gpasm -I FOLDER -D VHF -D OUTER=.60 -D INNER=.7 -D BASE=.36
;         -D UHF_Z=.1 -D UHF_OUTER=.120 -D UHF_INNER=.7 -D UHF_BASE=.36 vhf_uhf.asm
; From vhfGate to vhfGateEnd the routine runs
;   OUTER*(INNER*(BASE + 3*XT1) + 6 + 3*XT2) + 12 + 3*XT3 + Z
; cycles, from uhfGate to uhfGateEnd
;   UHF_OUTER*(UHF_INNER*(UHF_BASE + 3*AT1) + 6 + 3*AT2) + 12 + 3*AT3 + UHF_Z.

        include "gate.inc"
        ifdef   VHF
        include "t1234led.inc"
        endif
        ifdef   UHF_Z
        include "t123uled.inc"
        endif

        org     0
        goto    main

; The IF table, as the firmware holds it: W holds the byte's index. Not
; called here; it is assembled to prove its lines.
ifTable:
        addwf   PCL, f
        include "iftable.inc"

main:
        ifdef   VHF
        call    vhfGate
        endif
        ifdef   UHF_Z
        call    uhfGate
        endif
done:
        goto    done

        ifdef   VHF
vhfGate:
        LED_LOOPS OUTER, INNER, BASE, XT1, XT2, XT3
        include "z4led.inc"
vhfGateEnd:
        return
        endif

        ifdef   UHF_Z
uhfGate:
        LED_LOOPS UHF_OUTER, UHF_INNER, UHF_BASE, AT1, AT2, AT3
        NOPS    UHF_Z
uhfGateEnd:
        return
        endif

        end
