; The gate of an LED project with one pass (All LED, 8 digit LED, 2 dot LED,
; the ATV projects, LED:N), built on the include files a press wrote into the
; folder given with -I: t1234led.inc (T1, T2, T3), z4led.inc (Z nop lines) and
; iftable.inc. The pass's formula constants come from the command line:
;   gpasm -I FOLDER -D OUTER=.60 -D INNER=.7 -D BASE=.36 led.asm
; From gate to gateEnd the routine runs
;   OUTER*(INNER*(BASE + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z
; cycles; the check (run_gates.py) counts them in gpsim between the two labels.

        include "gate.inc"
        include "t1234led.inc"

        org     0
        goto    main

; The IF table, as the firmware holds it: W holds the byte's index. Not
; called here; it is assembled to prove its lines.
ifTable:
        addwf   PCL, f
        include "iftable.inc"

main:
        call    gate
done:
        goto    done

gate:
        LED_LOOPS OUTER, INNER, BASE, T1, T2, T3
        include "z4led.inc"
gateEnd:
        return

        end
