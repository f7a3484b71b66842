#!/usr/bin/env python3
"""Compiles on its own, for syntax only, each file of a sanitizer flavour's
build folder that the build compiled merged with its neighbours
(cmake/HalvornUnity.cmake) and that may no longer compile alone; and builds,
compiled and linked, each program the folder configures but does not build
(the bench programs, which only the release flavour builds) that a change may
have broken.

A merged file sees the headers and the file-scope names of the files before
it, and finds headers by their path from the top of the tree through a folder
only its merged compile is given, so it can compile there and fail where it
is compiled alone (the release and fuzz flavours, or -DHALVORN_UNITY=OFF).
Every file compiled alone once, a merged file can only stop compiling alone
when it changes or when a header it reads stops bringing in another: so the
merged files compiled here are those that changed since the base commit, the
first of a merged compile included, and every file of a merged compile that
read a header whose #include lines changed (or that went) since then. A bench
program is built when any file it is made of (its own, or a file of a library
it links) changed, when a file its own files read changed, or when the build
description of one of them changed (a CMakeLists.txt of a folder they are
under, or any *.cmake file); a warning in its build fails
the check as one fails the flavours CI builds (scripts/build.sh).

    check-alone-compiles.py BUILD [--base COMMIT | --all] [-j N]

The base is $HALVORN_ALONE_BASE when set, else where HEAD left the main line
(origin/main, or main), else, on the main line itself, the commit named in
.ci/alone-base when it is an ancestor of HEAD, else the commit before HEAD.
CI tests a clone of the main line, which may hold many commits since the last
one CI checked: .ci/alone-base names a commit known to compile alone (its
release flavour built), so that every file changed since is checked, not only
those of the newest commit. A base left behind only checks more files. Without git history every merged file is compiled alone and every bench
program built. Each file is compiled with its compile command in the build
folder (the build's flags, the flavour's sanitizers and definitions), without
the folder through which a merged compile finds its files by their path from
the top of the tree.
"""
import argparse
import concurrent.futures
import json
import os
import re
import resource
import shlex
import subprocess
import sys

UNITY_FILE = re.compile(r'_unity/unity_\d+\.cpp$')
INCLUDE_LINE = re.compile(r'^[+-]\s*#\s*include\b')
HEADER = re.compile(r'\.(h|hh|hpp|hxx|inl|inc|ipp|tpp)$')


def git(root, *args):
    result = subprocess.run(['git', '-C', root] + list(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def default_base(root):
    """The commit whose tree every file is known to compile alone in, or None."""
    head = git(root, 'rev-parse', '--verify', '-q', 'HEAD')
    if not head:
        return None
    for ref in ('origin/main', 'main'):
        if git(root, 'rev-parse', '--verify', '-q', ref + '^{commit}'):
            fork = git(root, 'merge-base', 'HEAD', ref)
            if fork and fork != head:
                return fork
            break
    recorded = recorded_base(root, head)
    if recorded:
        return recorded
    return git(root, 'rev-parse', '--verify', '-q', 'HEAD^1')


def recorded_base(root, head):
    """The commit .ci/alone-base names, when it is an ancestor of HEAD, or None."""
    try:
        with open(os.path.join(root, '.ci', 'alone-base'), encoding='utf-8') as f:
            name = f.read().strip()
    except OSError:
        return None
    commit = git(root, 'rev-parse', '--verify', '-q', name + '^{commit}') if name else None
    if not commit or commit == head:
        return commit
    if subprocess.run(['git', '-C', root, 'merge-base', '--is-ancestor', commit, head],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        return None
    return commit


def changes_since(root, base):
    """(files changed at all, headers whose #include lines changed or that went), as absolute paths."""
    changed, includes_changed = set(), set()
    names = git(root, 'diff', '--name-status', '--no-renames', base)
    if names is None:
        return None
    for line in names.splitlines():
        status, _, rel = line.partition('\t')
        path = os.path.join(root, rel)
        changed.add(path)
        if status.startswith('D'):
            includes_changed.add(path)
    untracked = git(root, 'ls-files', '--others', '--exclude-standard') or ''
    changed.update(os.path.join(root, rel) for rel in untracked.splitlines())
    for path in sorted(p for p in changed if HEADER.search(p) and p not in includes_changed):
        diff = git(root, 'diff', '-U0', base, '--', os.path.relpath(path, root)) or ''
        if any(INCLUDE_LINE.match(line) for line in diff.splitlines()
               if not line.startswith(('+++', '---'))):
            includes_changed.add(path)
    return changed, includes_changed


def object_of(entry):
    args = shlex.split(entry['command'])
    return os.path.normpath(os.path.join(entry['directory'], args[args.index('-o') + 1]))


def compiles_of(build, root):
    """([(built merged entry, [member paths])], {merged file: [member paths]}, [every compile entry])."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    merged, members_of = [], {}
    for entry in entries:
        if not UNITY_FILE.search(entry['file']):
            continue
        members = []
        with open(entry['file'], encoding='utf-8') as f:
            for line in f:
                m = re.match(r'#include "(.+)"$', line.strip())
                if m:
                    members.append(os.path.join(root, m.group(1)))
        members_of[os.path.normpath(entry['file'])] = members
        if os.path.exists(object_of(entry)):
            merged.append((entry, members))
    return merged, members_of, entries


def ninja(build, *args):
    result = subprocess.run(['ninja', '-C', build] + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    return result.returncode, result.stdout


def bench_programs(build):
    """The programs under bench/ of the build folder, by their path in it."""
    _, listing = ninja(build, '-t', 'targets', 'all')
    programs = []
    for line in listing.splitlines():
        path, _, rule = line.partition(': ')
        if path.startswith('bench/') and rule.startswith('CXX_EXECUTABLE_LINKER'):
            programs.append(path)
    return sorted(programs)


def made_of(build, program, members_of):
    """The source files `program` is compiled and linked from, its libraries' included."""
    _, listing = ninja(build, '-t', 'inputs', program)
    files = set()
    for line in listing.splitlines():
        path = os.path.normpath(os.path.join(build, line.strip()))
        files.update(members_of.get(path, [path]))
    return files


def own_entries(build, program, entries):
    """The compile entries of `program`'s own files."""
    folder = os.path.join(build, os.path.dirname(program), 'CMakeFiles', os.path.basename(program) + '.dir') + os.sep
    return [entry for entry in entries if object_of(entry).startswith(folder)]


def read_deps(build):
    """{object path: [files its compile read]} from ninja's log of dependencies."""
    result = subprocess.run(['ninja', '-C', build, '-t', 'deps'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    deps, current = {}, None
    for line in result.stdout.splitlines():
        if line and not line.startswith(' '):
            current = os.path.normpath(os.path.join(build, line.split(':', 1)[0]))
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


def alone_command(entry, source, root, mode):
    """The compile command of `entry` for `source` alone, with `mode` (-fsyntax-only, or -M for its headers)."""
    args = shlex.split(entry['command'])
    if os.path.basename(args[0]) == 'ccache':
        args = args[1:]
    out, skip = [], 0
    for i, arg in enumerate(args):
        if skip:
            skip -= 1
            continue
        if arg in ('-o', '-MT', '-MF', '-MQ'):
            skip = 1
            continue
        if arg in ('-MD', '-MMD', '-c', '-Werror') or arg == entry['file']:
            continue
        if arg == '-idirafter' + root or (arg == '-idirafter' and i + 1 < len(args) and args[i + 1] == root):
            skip = 1 if arg == '-idirafter' else 0
            continue
        out.append(arg)
    return out + mode + [source]


def run(command, directory):
    """(exit status, output) of one compiler run."""
    result = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def read_by(entry, source, root):
    """The files `source` reads, by the preprocessor alone."""
    status, output = run(alone_command(entry, source, root, ['-M', '-MG']), entry['directory'])
    if status != 0:
        return None
    words = output.replace('\\\n', ' ').split()
    return {os.path.normpath(os.path.join(entry['directory'], w)) for w in words[1:] if not w.endswith(':')}


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('build', help='a build folder of a sanitizer flavour, built')
    parser.add_argument('--base', help='the commit whose tree every file compiled alone in')
    parser.add_argument('--all', action='store_true', help='every merged file and every bench, whatever changed')
    parser.add_argument('-j', type=int, default=os.cpu_count() or 1, help='compiles side by side')
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parser.parse_args()
    root = os.path.abspath(options.root)
    build = os.path.abspath(options.build)
    began = children_seconds()

    merged, members_of, entries = compiles_of(build, root)
    total = sum(len(members) for _, members in merged)
    base = None if options.all else (options.base or os.environ.get('HALVORN_ALONE_BASE') or default_base(root))
    changes = changes_since(root, base) if base else None
    if changes is None:
        why = 'as asked' if options.all else 'no base commit to compare with'
        print(f'check-alone-compiles: every merged file and every bench program ({why})')
    changed, includes_changed = changes if changes else (set(), set())

    work = []
    deps = read_deps(build) if changes else {}
    for entry, members in merged:
        headers_moved = bool(set(deps.get(object_of(entry), [])) & includes_changed)
        for member in members:
            if changes is None or member in changed or headers_moved:
                work.append((entry, member))

    programs = bench_programs(build)
    # A folder's CMakeLists.txt describes the targets made of the files under it; a *.cmake file, any target.
    described = [os.path.dirname(p) + os.sep for p in changed if os.path.basename(p) == 'CMakeLists.txt']
    descriptions_changed = any(p.endswith('.cmake') for p in changed)
    anything_read = any(not p.endswith(('.c', '.cc', '.cpp', '.cxx')) for p in changed)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.j)) as pool:
        if changes is None or descriptions_changed:
            to_build = programs
        else:
            made = pool.map(lambda program: made_of(build, program, members_of), programs)
            to_build = [program for program, files in zip(programs, made)
                        if files & changed or any(f.startswith(folder) for folder in described for f in files)]
            if anything_read:
                # The files a program's own files read, by the preprocessor alone.
                look = [(program, entry) for program in programs if program not in to_build
                        for entry in own_entries(build, program, entries)]
                reads = pool.map(lambda w: read_by(w[1], w[1]['file'], root), look)
                for (program, _), read in zip(look, reads):
                    if program not in to_build and (read is None or read & changed):
                        to_build.append(program)
            to_build = sorted(to_build)
        if changes is not None:
            print(f'check-alone-compiles: {len(work)} of {total} merged files (changed since {base[:12]}, or read a '
                  f'header whose includes changed) to compile alone, and {len(to_build)} of {len(programs)} bench '
                  f'programs (made of, or reading, a file that changed) to build')

        runs = {pool.submit(run, alone_command(entry, source, root, ['-fsyntax-only']), entry['directory']):
                (entry, source) for entry, source in work}
        failed = []
        for done in concurrent.futures.as_completed(runs):
            entry, source = runs[done]
            status, output = done.result()
            if status != 0:
                failed.append((source, entry['file'], output))
    for source, compiled, output in sorted(failed):
        print(f'{os.path.relpath(source, root)} does not compile on its own; it compiled merged in '
              f'{os.path.relpath(compiled, build)}:', file=sys.stderr)
        errors = [line for line in output.splitlines() if 'error:' in line]
        for line in (errors or output.splitlines())[:8]:
            print('    ' + line, file=sys.stderr)
    print(f'check-alone-compiles: {len(work) - len(failed)} of {len(work)} compile alone')

    # Built by ninja with the flavour's flags, so their objects go through the
    # compiler cache as the build's do; -k 0 lists every program that fails.
    programs_failed = False
    if to_build:
        status, output = ninja(build, '-k', '0', f'-j{max(1, options.j)}', *to_build)
        warnings = sorted({line for line in output.splitlines() if ': warning: ' in line})
        if status != 0 or warnings:
            programs_failed = True
            shown = [line for line in output.splitlines()
                     if line.startswith('FAILED: ') or 'error:' in line or 'undefined reference' in line]
            print(f'check-alone-compiles: the bench programs do not build without warnings '
                  f'(ninja exit {status}):', file=sys.stderr)
            for line in shown + warnings:
                print('    ' + line, file=sys.stderr)
        else:
            print(f'check-alone-compiles: {len(to_build)} bench programs built')
    print(f'check-alone-compiles: {(children_seconds() - began) / 60:.1f} processor-minutes')
    return 1 if failed or programs_failed else 0


if __name__ == '__main__':
    sys.exit(main())
