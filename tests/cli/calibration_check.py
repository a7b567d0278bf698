#!/usr/bin/python3
"""The calibration figures of every pass that found constants, for every row of
the core's press tables (kelvara_press_table), as kelvara-cli prints them, in
its text and in its JSON, against a computation of their own here with
Python's exact fractions:

  correction = expected / observed - 1          (none when observed is 0)
  deviation  = observed / expected - 1          (how far the counter reads off)
  cycle      = 1 / target                       (one cycle of the pass's gate)
  left       = (target - product) / product,    product = factor x crystal x expected / observed
  within half a cycle: |left| <= cycle / 2
  trimmer: a correction other than 0 smaller than half a cycle

each in ppm, written exactly when its decimals end within ten significant
digits, else cut there and followed by "...". The readings and the crystal
are the exact values of the doubles the press read, as the JSON gives them.
The lines the JSON carries must be the text report's lines after the pass's,
and the press table's, which the page's tests hold the page to.

    calibration_check.py --press-table PROGRAM --cli KELVARA_CLI [--runner wine]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from fractions import Fraction

DIGITS = 10
PROJECT_NAMES = ['all-led', 'vhf-uhf-256', 'vhf-uhf-64', 'vhf-uhf-128', 'eight-digit-led', 'two-dot-led',
                 'atv-128', 'atv-256', 'led-n', 'all-lcd', 'lcd-n']


def ppm(value):
    """The fraction times 10^6 in decimal, exact or cut after DIGITS
    significant digits with "...", by long division of its own."""
    value *= 10**6
    sign = '-' if value < 0 else ''
    value = abs(value)
    whole, rest = divmod(value.numerator, value.denominator)
    text = sign + str(whole)
    significant = len(str(whole)) if whole else 0
    if rest == 0:
        return text
    if significant >= DIGITS:
        return text + '...'
    text += '.'
    while rest:
        if significant >= DIGITS:
            return text + '...'
        digit, rest = divmod(rest * 10, value.denominator)
        text += str(digit)
        if digit or significant:
            significant += 1
    return text


def expected_figures(pass_report):
    explain = pass_report['explain']
    calibration = pass_report['calibration']
    expected = Fraction(calibration['expected'])
    observed = Fraction(calibration['observed'])
    target = Fraction(pass_report['target'])
    ratio = expected / observed if observed else Fraction(1)
    correction = ratio - 1 if observed else None
    deviation = observed / expected - 1 if observed and expected else None
    cycle = 1 / target
    product = explain['factor'] * Fraction(explain['crystal_mhz']) * ratio
    left = (target - product) / product
    return {
        'readings': 'UHF' if pass_report['pass'] == 'uhf' else 'VHF',
        'correction_ppm': None if correction is None else ppm(correction),
        'deviation_ppm': None if deviation is None else ppm(deviation),
        'cycle_ppm': ppm(cycle),
        'left_ppm': ppm(left),
        'within_half_cycle': abs(left) <= cycle / 2,
        'trimmer': correction is not None and correction != 0 and abs(correction) < cycle / 2,
    }


def run(args, command, environment):
    return subprocess.run(([args.runner] if args.runner else []) + command, capture_output=True, env=environment,
                          stdin=subprocess.DEVNULL, timeout=120)


def pass_lines(text):
    """The indented lines after each pass line of a text report, by pass."""
    lines = {}
    current = None
    for line in text.splitlines():
        if line.startswith('pass='):
            current = len(lines)
            lines[current] = []
        elif line.startswith('  ') and current is not None:
            lines[current].append(line[2:])
        else:
            current = None
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--press-table', required=True)
    parser.add_argument('--cli', required=True)
    parser.add_argument('--runner')
    args = parser.parse_args()
    table = json.loads(subprocess.run([args.press_table], check=True, capture_output=True).stdout)
    failures = []
    checked = 0
    trimmed = 0
    with tempfile.TemporaryDirectory(prefix='kelvara-calibration-') as folder:
        for row in table['presses']:
            if not 0 <= row['project'] <= 10:
                continue
            name = f'{row["table"]}/{row["name"]}'
            environment = dict(os.environ, LC_ALL='de_DE.UTF-8' if row['separator'] == ',' else 'C.UTF-8')
            command = [args.cli, f'--project={PROJECT_NAMES[row["project"]]}', '--dry-run', '--dir', folder]
            command += [f'--{field}={text}' for field, text in row['fields'].items()]
            report = json.loads(run(args, command + ['--json'], environment).stdout)
            text = run(args, command, environment).stdout.decode('utf-8', 'replace')
            indented = pass_lines(text)
            for index, pass_report in enumerate(report['passes']):
                where = f'{name}, {pass_report["pass"]} pass'
                calibration = pass_report['calibration']
                table_lines = row['explain'][index]['calibration']
                if not pass_report['found']:
                    if calibration is not None or table_lines is not None:
                        failures.append(f'{where}: a calibration without constants')
                    continue
                checked += 1
                for key, value in expected_figures(pass_report).items():
                    if calibration[key] != value:
                        failures.append(f'{where}: {key} is {calibration[key]!r}, the exact figure {value!r}')
                trimmed += calibration['trimmer']
                if indented.get(index, [])[:len(calibration['lines'])] != calibration['lines']:
                    failures.append(f'{where}: the text report\'s lines are not the JSON\'s')
                if table_lines != calibration['lines']:
                    failures.append(f'{where}: the press table\'s lines are not the companion\'s')
                for key in ('correction_ppm', 'cycle_ppm', 'left_ppm'):
                    if calibration[key] is not None and not any(calibration[key] in line for line in calibration['lines']):
                        failures.append(f'{where}: no line shows {key} {calibration[key]}')
    print(f'calibration_check: {checked} passes with constants, {trimmed} for the trimmer, '
          f'{len(failures)} failures')
    for failure in failures:
        print('FAILED', failure)
    if checked == 0:
        print('FAILED no pass with constants was checked')
        return 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
