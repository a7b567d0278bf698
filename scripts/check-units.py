#!/usr/bin/python3
"""Writes the units clang-tidy checks: one source file per target of the build
that includes all of that target's own source files, with the target's
compile command, into BUILD/check-code/ (compile_commands.json beside them), so
that the headers every file of a target shares are parsed once for all of
them. Prints the units' paths.

    check-units.py BUILD FILE...    (FILE: the sources to check, from the top)
"""

import json
import os
import shlex
import sys

build, files = sys.argv[1], sys.argv[2:]
top = os.getcwd()
wanted = {os.path.join(top, f) for f in files}
units = {}
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    source = os.path.normpath(os.path.join(entry['directory'], entry['file']))
    if source not in wanted:
        continue
    words = shlex.split(entry['command'])
    target = os.path.dirname(words[words.index('-o') + 1])  # <folder>/CMakeFiles/<target>.dir
    unit = units.setdefault(target, {'directory': entry['directory'], 'words': words, 'source': source, 'files': []})
    unit['files'].append(source)

out = os.path.join(build, 'check-code')
os.makedirs(out, exist_ok=True)
commands = []
for target, unit in sorted(units.items()):
    name = os.path.join(os.path.abspath(out), os.path.basename(target).removesuffix('.dir') + '.cpp')
    with open(name, 'w') as f:
        f.write('// The sources of one target, checked as one unit by scripts/check-code.sh.\n')
        for source in sorted(unit['files']):
            f.write(f'#include "{source}" // NOLINT(bugprone-suspicious-include): a unit of the checks\n')
    words = [name if os.path.normpath(os.path.join(unit['directory'], w)) == unit['source'] else w
             for w in unit['words']]
    words[words.index('-o') + 1] = '/dev/null'
    words = [w for w in words if w not in ('-MD',)]
    for flag in ('-MT', '-MF'):
        while flag in words:
            i = words.index(flag)
            del words[i:i + 2]
    commands.append({'directory': unit['directory'], 'command': shlex.join(words), 'file': name})
    print(name)
with open(os.path.join(out, 'compile_commands.json'), 'w') as f:
    json.dump(commands, f, indent=1)
