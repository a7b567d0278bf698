#!/usr/bin/python3
"""Asks a real shell what it completes a command line to, as a person gets it
by pressing Tab, and prints the candidates one a line.

    shell_complete.py bash|zsh|fish COMPLETIONS-DIR PROGRAM LINE

COMPLETIONS-DIR holds the scripts under the names the shells look for
(bash/PROGRAM, zsh/_PROGRAM, fish/PROGRAM.fish). bash (with Debian's
bash-completion) and zsh (with its compsys) run interactively in a terminal of
their own, so that their line editors quote and unquote as they do for a
person; the candidates are taken where each shell hands them over (bash's
COMPREPLY of the function the script registers, zsh's compadd). fish answers
`complete -C`, which is its own Tab.
"""

import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20

# bash: bash-completion and the script, then around the function the script
# registers for the program a capture of what it leaves in COMPREPLY.
BASH_SETUP = r"""PS1='$ '
source /usr/share/bash-completion/bash_completion
source SCRIPT
registered=($(complete -p PROGRAM))
function=${registered[${#registered[@]} - 2]}
eval "_capture() { $function \"\$@\"; printf '%s\\n' \"\${COMPREPLY[@]}\" > \"\$OUT\"; : > \"\$DONE\"; }"
complete -F _capture PROGRAM
"""

# zsh: compsys with the folder first in fpath; every match compadd adds
# (not the calls that only ask what would match) goes to $OUT, and the end of
# the completion makes $DONE.
ZSH_SETUP = r"""PS1='$ '
fpath=(FOLDER $fpath)
autoload -Uz compinit
compinit -u -D
zstyle ':completion:*' list-prompt ''
LISTMAX=10000
compadd() {
    if (( ${argv[(I)-[OAD]*]} )); then
        builtin compadd "$@"
        return
    fi
    local -a found
    builtin compadd -O found "$@"
    print -rl -- $found >> $OUT
    builtin compadd "$@"
}
_capture_start() { : >| $OUT; }
_capture_end() { : >| $DONE; }
zle -C capture-complete complete-word _capture_complete
_capture_complete() {
    compprefuncs=(_capture_start)
    comppostfuncs=(_capture_end)
    _main_complete "$@"
}
bindkey '^I' capture-complete
"""


def shell_quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


def write(path, text):
    with open(path, 'w') as file:
        file.write(text)


def in_terminal(command, setup, line, done, env):
    """Starts the shell in a terminal, types the setup, then the line and Tab;
    waits until the file `done` appears."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(command[0], command, env)
    transcript = b''

    def read(seconds):
        nonlocal transcript
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    transcript += os.read(fd, 65536)
                except OSError:
                    return

    try:
        os.write(fd, setup.encode() + b'\n')
        os.write(fd, line.encode() + b'\t')
        end = time.time() + TIMEOUT
        while not os.path.exists(done) and time.time() < end:
            read(0.1)
        if not os.path.exists(done):
            sys.stderr.write(transcript.decode(errors='replace'))
            raise SystemExit('shell_complete.py: the shell did not complete the line')
        # Clear the line and leave.
        os.write(fd, b'\x15exit\n')
        read(0.2)
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)


def main():
    shell, directory, program, line = sys.argv[1:5]
    directory = os.path.abspath(directory)
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, 'candidates')
        done = os.path.join(scratch, 'done')
        # fish completes only commands it can find: a stand-in of the program.
        bin_folder = os.path.join(scratch, 'bin')
        os.mkdir(bin_folder)
        write(os.path.join(bin_folder, program), '#!/bin/sh\n')
        os.chmod(os.path.join(bin_folder, program), 0o755)
        env = dict(os.environ, HOME=scratch, TERM='dumb', OUT=out, DONE=done,
                   PATH=bin_folder + os.pathsep + os.environ.get('PATH', '/usr/bin:/bin'))
        env.pop('BASH_ENV', None)
        env.pop('ENV', None)
        setup = os.path.join(scratch, 'setup')
        if shell == 'bash':
            write(setup, BASH_SETUP.replace('SCRIPT', shell_quoted(os.path.join(directory, 'bash', program)))
                  .replace('PROGRAM', program))
            in_terminal(['bash', '--norc', '--noprofile', '-i'], 'source ' + shell_quoted(setup), line, done, env)
        elif shell == 'zsh':
            write(setup, ZSH_SETUP.replace('FOLDER', shell_quoted(os.path.join(directory, 'zsh'))))
            in_terminal(['zsh', '-f', '-i'], 'source ' + shell_quoted(setup), line, done, env)
        elif shell == 'fish':
            result = subprocess.run(
                ['fish', '-c', 'set -p fish_complete_path $argv[1]; complete -C $argv[2]',
                 os.path.join(directory, 'fish'), line],
                env=env, capture_output=True, text=True, timeout=TIMEOUT)
            if result.returncode != 0:
                raise SystemExit('shell_complete.py: fish: ' + result.stderr)
            # Each candidate before its description.
            write(out, ''.join(part.split('\t')[0] + '\n' for part in result.stdout.splitlines()))
        else:
            raise SystemExit('shell_complete.py: no shell ' + shell)
        with open(out) as file:
            candidates = file.read().splitlines()
    sys.stdout.write(''.join(word + '\n' for word in normalized(shell, line, candidates)))


def normalized(shell, line, candidates):
    """The candidates as the words they complete, each once, in order: without
    the quoting of zsh's matches, without the "--option=" fish puts before a
    value, without the "/" after a folder."""
    typed = line.split(' ')[-1]
    prefix = typed[:typed.index('=') + 1] if typed.startswith('--') and '=' in typed else ''
    words = []
    for word in candidates:
        if shell == 'zsh':
            word = re.sub(r'\\(.)', r'\1', word)
        if prefix and word.startswith(prefix):
            word = word[len(prefix):]
        if word.endswith('/') and len(word) > 1:
            word = word[:-1]
        if word and word not in words:
            words.append(word)
    return words


if __name__ == '__main__':
    main()
