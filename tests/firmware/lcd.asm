; The gate of an LCD project (All LCD, LCD:N), built on the include files a
; press wrote into the folder given with -I: t1234lcd.inc (T1..T4), z4lcd.inc
; (Z nop lines) and iftable.inc:
;   gpasm -I FOLDER lcd.asm
; From gate to gateEnd the routine runs
;   T3*(T2*(4 + 9*T1) + 4) + 5 + 9*T4 + Z
; cycles; the check (run_gates.py) counts them in gpsim between the two labels.

        include "gate.inc"
        include "t1234lcd.inc"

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
        LCD_LOOPS T1, T2, T3, T4
        include "z4lcd.inc"
gateEnd:
        return

        end
