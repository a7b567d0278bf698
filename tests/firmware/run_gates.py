#!/usr/bin/python3
"""The include files in their real consumer: for every row of the core's press
table with a solution, kelvara-cli presses the row's fields in an empty folder,
Debian's gpasm assembles the gate routine of the row's project (led.asm,
vhf_uhf.asm, lcd.asm beside this file) on the files it wrote, and Debian's
gpsim runs it headless: the cycles from each gate's first instruction to its
return must be the pass's target exactly, the target computed here from the
row's field texts with exact fractions, rounded where the press rounds. Then each constant of the files
written one off (a T line's number one more, or one less at 255; one nop line
more, or one less at Z = 8) must miss the target, by just what the loop formula
gives for the wrong constant.

    run_gates.py --press-table PROGRAM --cli KELVARA_CLI [--runner wine]
                 [--gpasm GPASM] [--gpsim GPSIM] [--jobs N]

--press-table is kelvara_press_table (its "runs" rows and "projects"), --cli
the companion to press with, started through --runner when given (wine for
kelvara-cli.exe); --jobs rows are checked side by side. The rows must reach
every project, both passes of the VHF/UHF projects, Z = 0 and Z = 8 and loop
constants of 1 and 255 in both families. Exit status 0 when every check
holds, 1 otherwise."""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))

# The project table as the firmware sees it, by index: the family's routine
# and, for each pass, its cycles per MHz and the loop formula's A, B and C
# (LED), which the routine takes as OUTER, INNER and BASE. LED:N's factor is
# the predivider times 25000; a VHF/UHF project's UHF pass reads the UHF
# readings.
LED = {'OUTER': 60, 'INNER': 7, 'BASE': 36}
UHF = {'UHF_OUTER': 120, 'UHF_INNER': 7, 'UHF_BASE': 36}
PROJECTS = {
    0: ('led', {'led': (25000, LED)}),
    1: ('vhf_uhf', {'led': (25000, LED), 'uhf': (64000, UHF)}),
    2: ('vhf_uhf', {'led': (25000, LED), 'uhf': (16000, UHF)}),
    3: ('vhf_uhf', {'led': (25000, LED), 'uhf': (32000, UHF)}),
    4: ('led', {'led': (250000, {'OUTER': 255, 'INNER': 8, 'BASE': 36})}),
    5: ('led', {'led': (25000, {'OUTER': 60, 'INNER': 7, 'BASE': 42})}),
    6: ('led', {'led': (32000, LED)}),
    7: ('led', {'led': (64000, LED)}),
    8: ('led', {'led': (None, LED)}),
    9: ('lcd', {'lcd': (25000, {})}),
    10: ('lcd', {'lcd': (64000, {})}),
}

# Each pass's include files (the constants' file first) and the labels of its
# gate in the routine.
PASS_FILES = {'led': ('t1234led.inc', 'z4led.inc'), 'uhf': ('t123uled.inc',), 'lcd': ('t1234lcd.inc', 'z4lcd.inc')}
GATE_LABELS = {('led', 'led'): 'gate', ('vhf_uhf', 'led'): 'vhfGate', ('vhf_uhf', 'uhf'): 'uhfGate',
               ('lcd', 'lcd'): 'gate'}

PASS_LINE = re.compile(r'^pass=(led|uhf|lcd) target=(\d+) (?:no solution|(T1=\d+ T2=\d+ T3=\d+ (?:T4=\d+ )?Z=\d+))$')
EQU_LINE = re.compile(rb'^([A-Z]+[1-4] +equ +\.)(\d+)\r\n$')
NOP_LINE = b'          nop\r\n'


class Failure(Exception):
    pass


def exact(text, field):
    try:
        return Fraction(text)
    except (ValueError, ZeroDivisionError):
        raise Failure(f'the field {field} holds {text!r}, not a plain number to compute the target from')


def nearest_even(value):
    whole, rest = divmod(value, 1)
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return int(whole)


def rounded(value, bits):
    """The positive fraction rounded to `bits` significant bits, a half to
    the even neighbour: 64 for the extended numbers the press computes in, 53
    for a double it stores."""
    if value == 0:
        return value
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    scale = Fraction(2) ** (bits - 1 - exponent)
    return Fraction(nearest_even(value * scale)) / scale


def read(text, field):
    """A plain decimal text as the press reads it: its digits as a whole
    number, divided in extended precision by ten to the power of its
    decimals, stored as a double."""
    return rounded(rounded(exact(text, field), 64), 53)


def target_of(project, pass_name, fields):
    """The pass's target from the row's texts, as the press forms it in
    extended precision: factor x crystal, then x the ratio expected /
    observed (a double; 1 when observed is 0), each product rounded to 64
    bits, the last to a whole number, a half to the even one."""
    factor = PROJECTS[project][1][pass_name][0]
    if factor is None:
        factor = 25000 * int(fields['predivider'])
    suffix = '-uhf' if pass_name == 'uhf' else ''
    observed = read(fields['observed' + suffix], 'observed' + suffix)
    expected = read(fields['expected' + suffix], 'expected' + suffix)
    ratio = rounded(rounded(expected / observed, 64), 53) if observed != 0 else Fraction(1)
    product = rounded(rounded(factor * read(fields['xtal'], 'xtal'), 64) * ratio, 64)
    return nearest_even(product)


def cycles_of(family, formula, k):
    """The loop formula's count for the constants k (T1..T4, Z)."""
    if family == 'lcd':
        return k['T3'] * (k['T2'] * (4 + 9 * k['T1']) + 4) + 5 + 9 * k['T4'] + k['Z']
    prefix = 'UHF_' if 'UHF_OUTER' in formula else ''
    a, b, c = (formula[prefix + name] for name in ('OUTER', 'INNER', 'BASE'))
    return a * (b * (c + 3 * k['T1']) + 6 + 3 * k['T2']) + 12 + 3 * k['T3'] + k['Z']


def run(command, cwd, timeout=60):
    """Runs the command to its end; its output goes through files, not pipes: the
    first program wine starts in a prefix leaves wine's own services running
    with its output open, and a pipe would not end before they did."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f'{" ".join(command)} did not end in {timeout} s')
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, done.returncode, out.read(), err.read())


def press(args, project_name, fields, folder):
    """Runs the companion in the empty folder; returns {pass: (target, constants)}
    of the passes that found constants."""
    command = ([args.runner] if args.runner else []) + [args.cli, f'--project={project_name}']
    command += [f'--{name}={text}' for name, text in fields.items()]
    done = run(command, folder)
    passes = {}
    for line in done.stdout.decode('utf-8').splitlines():
        match = PASS_LINE.match(line)
        if match and match.group(3):
            constants = {key: int(value) for key, value in (pair.split('=') for pair in match.group(3).split())}
            passes[match.group(1)] = (int(match.group(2)), constants)
    if done.returncode not in (0, 1) or not passes:
        raise Failure(f'kelvara-cli exited with {done.returncode} and no pass with constants:\n'
                      f'{done.stdout.decode("utf-8", "replace")}{done.stderr.decode("utf-8", "replace")}')
    return passes


def defines(family, passes):
    """gpasm's -D options: each pass's formula constants, and for the VHF/UHF
    routine which gates it has (the UHF pass's Z, which no file holds, as the
    pass line gives it)."""
    words = []
    for pass_name, (_, constants, formula) in passes.items():
        words += [f'-D{name}=.{value}' for name, value in formula.items()]
        if family == 'vhf_uhf':
            words += ['-DVHF=1'] if pass_name == 'led' else [f'-DUHF_Z=.{constants["Z"]}']
    return words


def symbols(listing):
    """The labels of gpasm's listing with their addresses."""
    found = {}
    table = listing.split('SYMBOL TABLE', 1)[-1]
    for line in table.splitlines():
        parts = line.split()
        if len(parts) == 2 and re.fullmatch(r'[0-9A-F]{8}', parts[1]):
            found[parts[0]] = int(parts[1], 16)
    return found


def count_cycles(args, family, folder, gates, extra_defines):
    """Assembles the family's routine on the folder's files and runs it in
    gpsim; returns {gate label: cycles from the label to the one ending it}."""
    source = os.path.join(HERE, family + '.asm')
    hex_file = os.path.join(folder, 'gates.hex')
    done = run([args.gpasm, '-I', HERE, *extra_defines, '-o', hex_file, source], folder)
    said = (done.stdout + done.stderr).decode('utf-8', 'replace')
    if done.returncode != 0 or said.strip():
        raise Failure(f'gpasm {os.path.basename(source)} (exit {done.returncode}):\n{said}')
    with open(os.path.join(folder, 'gates.lst'), encoding='latin-1') as listing:
        labels = symbols(listing.read())
    script = ['load gates.cod']
    for gate in gates:
        script += [f'break e {gate}', f'break e {gate}End']
    # A routine that never reaches its end stops here (far beyond any count).
    script.append('break c 1000000000')
    for _ in range(2 * len(gates)):
        script += ['run', 'cycles', 'pc']
    script.append('quit')
    with open(os.path.join(folder, 'gates.stc'), 'w') as commands:
        commands.write('\n'.join(script) + '\n')
    done = run([args.gpsim, '-i', '-c', 'gates.stc'], folder)
    out = done.stdout.decode('utf-8', 'replace')
    values = [int(value) for value in re.findall(r'^\*\*gpsim> (\d+) = 0x[0-9A-F]+$', out, re.M)]
    pcs = [int(value, 16) for value in re.findall(r'^pc = 0x([0-9A-F]+)$', out, re.M | re.I)]
    expected_pcs = [labels.get(label) for gate in gates for label in (gate, gate + 'End')]
    if done.returncode != 0 or len(values) != len(expected_pcs) or pcs != expected_pcs:
        raise Failure(f'gpsim did not stop at {", ".join(gate + ", " + gate + "End" for gate in gates)} '
                      f'(at {pcs}, wanted {expected_pcs}):\n{out[-2000:]}')
    return {gate: values[2 * i + 1] - values[2 * i] for i, gate in enumerate(gates)}


def read_pass_files(folder, pass_name):
    """The constants the pass's files hold (T1..T4 by their place, Z as the
    count of nop lines), and each of them written one off: (the constant, its
    wrong value, the file's name, its new bytes)."""
    constants, variants = {}, []
    for name in PASS_FILES[pass_name]:
        with open(os.path.join(folder, name), 'rb') as f:
            lines = f.read().splitlines(keepends=True)
        if name.startswith('z4'):
            if any(line != NOP_LINE for line in lines):
                raise Failure(f'{name} holds a line other than "          nop": {lines}')
            constants['Z'] = len(lines)
            changed = lines[:-1] if len(lines) == 8 else lines + [NOP_LINE]
            variants.append(('Z', len(changed), name, b''.join(changed)))
            continue
        matches = [EQU_LINE.match(line) for line in lines]
        if not lines or not all(matches):
            raise Failure(f'{name} holds a line that is no "NAME equ .VALUE" line: {lines}')
        for i, match in enumerate(matches):
            # XT1 and AT1 are the VHF and UHF passes' T1.
            key = match.group(1).split()[0].decode()[-2:]
            value = int(match.group(2))
            constants[key] = value
            wrong = value - 1 if value == 255 else value + 1
            changed = list(lines)
            changed[i] = match.group(1) + str(wrong).encode() + b'\r\n'
            variants.append((key, wrong, name, b''.join(changed)))
    return constants, variants


def check_row(args, row, project_names):
    """Checks one row; returns the lines to report, the failures, and the
    passes checked with the constants of their files."""
    project, fields = row['project'], row['fields']
    family, project_passes = PROJECTS[project]
    report, failures = [], []
    with tempfile.TemporaryDirectory(prefix='kelvara-gates-') as folder:
        press_folder = os.path.join(folder, 'press')
        os.mkdir(press_folder)
        found = press(args, project_names[project], fields, press_folder)
        passes = {}
        for pass_name, (cli_target, constants) in found.items():
            target = target_of(project, pass_name, fields)
            if cli_target != target:
                failures.append(f'{pass_name} pass: kelvara-cli\'s target is {cli_target}, the exact one {target}')
            passes[pass_name] = (target, constants, project_passes[pass_name][1])
        gates = [GATE_LABELS[(family, pass_name)] for pass_name in passes]
        counted = count_cycles(args, family, press_folder, gates, defines(family, passes))
        checked = {}
        for pass_name, (target, shown_constants, formula) in passes.items():
            gate = GATE_LABELS[(family, pass_name)]
            cycles = counted[gate]
            whose = 'on files with'
            try:
                constants, variants = read_pass_files(press_folder, pass_name)
            except Failure as failure:
                failures.append(str(failure))
                constants, variants, whose = dict(shown_constants), [], 'shown as'
            # The UHF pass's Z is in no file: the gate takes the one shown.
            constants.setdefault('Z', shown_constants['Z'])
            checked[pass_name] = constants
            shown = ' '.join(f'{key}={value}' for key, value in constants.items())
            if cycles != target:
                failures.append(f'{pass_name} pass {whose} {shown}: the gate runs {cycles} cycles, '
                                f'the target is {target}')
            # The same routine on the files with one constant one off.
            missed = []
            for key, value, name, data in variants:
                variant = os.path.join(folder, 'variant')
                shutil.rmtree(variant, ignore_errors=True)
                shutil.copytree(press_folder, variant)
                with open(os.path.join(variant, name), 'wb') as f:
                    f.write(data)
                wrong = count_cycles(args, family, variant, gates, defines(family, passes))[gate]
                missed.append(f'{key}={value} {wrong}')
                expected = cycles_of(family, formula, dict(constants, **{key: value}))
                if wrong == target or wrong != expected:
                    failures.append(f'{pass_name} pass with {key}={value}: {wrong} cycles, the formula gives '
                                    f'{expected}, the target is {target}')
            report.append(f'{row["name"]}: {pass_name} pass {whose} {shown}: {cycles} cycles, target {target}; '
                          f'one off: {", ".join(missed)}')
    return report, failures, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--press-table', required=True)
    parser.add_argument('--cli', required=True)
    parser.add_argument('--runner', default='')
    parser.add_argument('--gpasm', default='/usr/bin/gpasm')
    parser.add_argument('--gpsim', default='/usr/bin/gpsim')
    parser.add_argument('--jobs', type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()
    # The companion runs in a folder of its own.
    args.cli = os.path.abspath(args.cli)
    started = time.monotonic()

    table = json.loads(subprocess.run([args.press_table], check=True, capture_output=True).stdout)
    project_names = [project['name'] for project in table['projects']]
    rows = [row for row in table['presses']
            if row['table'] == 'runs' and any(name in row['files'] for name in ('t1234led.inc', 't123uled.inc',
                                                                               't1234lcd.inc'))]
    failed = False
    covered = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [(row, pool.submit(check_row, args, row, project_names)) for row in rows]
        for row, future in futures:
            try:
                report, failures, passes = future.result()
            except Failure as failure:
                report, failures, passes = [], [str(failure)], {}
            print('\n'.join(report))
            for failure in failures:
                print(f'FAILED {row["name"]}: {failure}')
            failed |= bool(failures)
            covered += [(row['project'], pass_name, constants) for pass_name, constants in passes.items()]

    # What the rows must reach between them: every project, both passes of
    # the VHF/UHF projects, Z = 0 and Z = 8 and loop constants of 1 and 255 in
    # both families.
    missing = [f'project {project_names[p]}' for p in PROJECTS if not any(c[0] == p for c in covered)]
    missing += [f'{project_names[p]} {pass_name} pass' for p, (_, ps) in PROJECTS.items() for pass_name in ps
                if not any(c[:2] == (p, pass_name) for c in covered)]
    for family in ('led', 'lcd'):
        values = [c[2] for c in covered if (PROJECTS[c[0]][0] == 'lcd') == (family == 'lcd')]
        for what, holds in [('Z = 0', lambda k: k['Z'] == 0), ('Z = 8', lambda k: k['Z'] == 8),
                            ('a loop constant of 1', lambda k: 1 in [v for n, v in k.items() if n != 'Z']),
                            ('a loop constant of 255', lambda k: 255 in [v for n, v in k.items() if n != 'Z'])]:
            if not any(holds(k) for k in values):
                missing.append(f'{what} in the {family.upper()} family')
    if missing:
        print('FAILED: no row checked has ' + '; '.join(missing))
        failed = True
    print(f'run_gates: {len(rows)} rows, {len(covered)} passes, {time.monotonic() - started:.1f} s: '
          + ('FAILED' if failed else 'passed'))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
