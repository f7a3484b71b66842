#!/usr/bin/env python3
"""Compiles on its own, for syntax only, each file of a sanitizer flavour's
build folder that the build did not compile on its own and that may no longer
compile so: the files it merged with their neighbours (cmake/HalvornUnity.cmake),
and the files of the targets it configures but does not build (the bench
programs, which only the release flavour builds).

A merged file sees the headers and the file-scope names of the files before
it, so it can compile there and fail where it is compiled alone (the release
and fuzz flavours, or -DHALVORN_UNITY=OFF). Every file compiled alone once,
a merged file can only stop compiling alone when it changes or when a header
it reads stops bringing in another: so the merged files compiled here are
those that changed since the base commit, and those whose merged compile read
a header whose #include lines changed (or that went) since then. The first
file of a merged compile has nothing before it and was compiled alone by the
build. A file the build does not compile is compiled here when it or any file
it reads changed.

    check-alone-compiles.py BUILD [--base COMMIT | --all] [-j N]

The base is $HALVORN_ALONE_BASE when set, else where HEAD left the main line
(origin/main, or main), else, on the main line itself, the commit before
HEAD. Without git history every such file is compiled. Each file is compiled
with its compile command in the build folder (the build's flags, the
flavour's sanitizers and definitions), without the folder through which a
merged compile finds its files by their path from the top of the tree, and
without -Werror: warnings are the builds' to report.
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
    return git(root, 'rev-parse', '--verify', '-q', 'HEAD^1')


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
    """([(merged entry, [member paths])], [(entry, path)] of the files the build does not compile)."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    merged, unbuilt = [], []
    for entry in entries:
        built = os.path.exists(object_of(entry))
        if not UNITY_FILE.search(entry['file']):
            # A file the build makes (moc's) exists only once its target is built.
            if not built and not entry['file'].startswith(build + os.sep):
                unbuilt.append((entry, entry['file']))
            continue
        members = []
        with open(entry['file'], encoding='utf-8') as f:
            for line in f:
                m = re.match(r'#include "(.+)"$', line.strip())
                if m:
                    members.append(os.path.join(root, m.group(1)))
        if built:
            merged.append((entry, members))
        else:
            unbuilt.extend((entry, member) for member in members)
    return merged, unbuilt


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
    parser.add_argument('--all', action='store_true', help='every such file, whatever changed')
    parser.add_argument('-j', type=int, default=os.cpu_count() or 1, help='compiles side by side')
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parser.parse_args()
    root = os.path.abspath(options.root)
    build = os.path.abspath(options.build)
    began = children_seconds()

    merged, unbuilt = compiles_of(build, root)
    total = sum(len(members) - 1 for _, members in merged)
    base = None if options.all else (options.base or os.environ.get('HALVORN_ALONE_BASE') or default_base(root))
    changes = changes_since(root, base) if base else None
    if changes is None:
        why = 'as asked' if options.all else 'no base commit to compare with'
        print(f'check-alone-compiles: every merged file and every file the build does not compile ({why})')
    changed, includes_changed = changes if changes else (set(), set())

    work = []
    deps = read_deps(build) if changes else {}
    for entry, members in merged:
        headers_moved = bool(set(deps.get(object_of(entry), [])) & includes_changed)
        for member in members[1:]:
            if changes is None or member in changed or headers_moved:
                work.append((entry, member))
    merged_work = len(work)

    # The files no build step compiles: theirs when anything they read changed.
    anything_read = any(not p.endswith(('.c', '.cc', '.cpp', '.cxx')) for p in changed)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.j)) as pool:
        if changes is None:
            work.extend(unbuilt)
        else:
            look = [(entry, source) for entry, source in unbuilt if source not in changed]
            work.extend((entry, source) for entry, source in unbuilt if source in changed)
            if anything_read:
                for (entry, source), read in zip(look, pool.map(lambda w: read_by(w[0], w[1], root), look)):
                    if read is None or read & changed:
                        work.append((entry, source))
        if changes is not None:
            print(f'check-alone-compiles: {merged_work} of {total} merged files (changed since {base[:12]}, or read a '
                  f'header whose includes changed) and {len(work) - merged_work} of {len(unbuilt)} files the build '
                  f'does not compile (changed, or read a file that changed) to compile alone')

        runs = {pool.submit(run, alone_command(entry, source, root, ['-fsyntax-only']), entry['directory']):
                (entry, source) for entry, source in work}
        failed = []
        for done in concurrent.futures.as_completed(runs):
            entry, source = runs[done]
            status, output = done.result()
            if status != 0:
                failed.append((source, entry['file'], output))
    for source, compiled, output in sorted(failed):
        where = (f'it compiled merged in {os.path.relpath(compiled, build)}' if compiled != source
                 else 'the build does not compile it')
        print(f'{os.path.relpath(source, root)} does not compile on its own; {where}:', file=sys.stderr)
        errors = [line for line in output.splitlines() if 'error:' in line]
        for line in (errors or output.splitlines())[:8]:
            print('    ' + line, file=sys.stderr)
    print(f'check-alone-compiles: {len(work) - len(failed)} of {len(work)} compile alone '
          f'({(children_seconds() - began) / 60:.1f} processor-minutes)')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
