#!/usr/bin/env python3
"""The check that files compile alone, on a small tree of its own: a git
repository, and a build folder whose one merged compile (sub/a.cpp, then
b.cpp) is built by ninja as the tree's are (its dependencies in ninja's log,
the top of the tree searched last) and whose bench program c, made of c.cpp
and a library, is configured but not built, as the benches are in the test
flavour. A merged file that compiles only after its neighbour, or only through
the merged compile's own include folder, fails the check once it changes, or
once a header it reads stops bringing in what it uses; a file that needs
nothing of its neighbours passes; the bench program is built, and fails on
an error or a warning, when anything it is made of or reads changed; nothing
changed checks nothing."""
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, 'scripts', 'check-alone-compiles.py')
COMPILER = shutil.which('g++') or shutil.which('c++')


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


class Tree:
    """tree/ (sources, under git) and tree/build: sub/a.cpp and b.cpp merged and built, bench/c only configured."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        self.build = os.path.join(self.root, 'build')
        os.makedirs(self.build)
        self.git('init', '-q', '-b', 'main')
        self.git('config', 'user.email', 'test@example.invalid')
        self.git('config', 'user.name', 'test')
        write(os.path.join(self.root, '.gitignore'), 'build/\n')
        unity = os.path.join(self.build, 't_unity', 'unity_0.cpp')
        write(unity, '// merged\n#include "sub/a.cpp"\n#include "b.cpp"\n')
        flags = f'{COMPILER} -std=c++17 -Wall -I{self.root}/inc'
        merged = f'{flags} -idirafter{self.root} -MD -MT $out -MF $out.d -o $out -c $in'
        plain = f'{flags} -MD -MT $out -MF $out.d -o $out -c $in'
        library, bench = os.path.join(self.root, 'lib.cpp'), os.path.join(self.root, 'c.cpp')
        objects = {unity: ('t_unity/unity_0.o', merged), library: ('lib/CMakeFiles/lib.dir/lib.cpp.o', plain),
                   bench: ('bench/CMakeFiles/c.dir/c.cpp.o', plain)}
        write(os.path.join(self.build, 'compile_commands.json'), json.dumps(
            [{'directory': self.build, 'file': source,
              'command': command.replace('$out', obj).replace('$in', source)}
             for source, (obj, command) in objects.items()]))
        write(os.path.join(self.build, 'build.ninja'),
              f'rule merged\n  command = {merged}\n  deps = gcc\n  depfile = $out.d\n'
              f'rule cxx\n  command = {plain}\n  deps = gcc\n  depfile = $out.d\n'
              'rule ar\n  command = rm -f $out && ar qc $out $in\n'
              f'rule CXX_EXECUTABLE_LINKER__c_RelWithDebInfo\n  command = {COMPILER} -o $out $in\n'
              f'build t_unity/unity_0.o: merged {unity}\n'
              f'build lib/CMakeFiles/lib.dir/lib.cpp.o: cxx {library}\n'
              'build lib/liblib.a: ar lib/CMakeFiles/lib.dir/lib.cpp.o\n'
              f'build bench/CMakeFiles/c.dir/c.cpp.o: cxx {bench}\n'
              'build bench/c: CXX_EXECUTABLE_LINKER__c_RelWithDebInfo bench/CMakeFiles/c.dir/c.cpp.o lib/liblib.a\n'
              'default t_unity/unity_0.o lib/liblib.a\n')

    @contextlib.contextmanager
    def restored(self):
        """The tracked files as committed again afterwards, whatever happened."""
        try:
            yield
        finally:
            self.git('checkout', '-q', '--', '.')

    def git(self, *args):
        return subprocess.run(['git', '-C', self.root] + list(args), check=True, stdout=subprocess.PIPE,
                              text=True).stdout.strip()

    def files(self, texts):
        for name, text in texts.items():
            write(os.path.join(self.root, name), text)

    def commit(self):
        self.git('add', '-A')
        self.git('commit', '-q', '-m', 'step')
        return self.git('rev-parse', 'HEAD')

    def built(self):
        result = subprocess.run(['ninja', '-C', self.build], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
        return result.returncode == 0

    def check(self, *extra):
        return subprocess.run([sys.executable, CHECKER, self.build, '--root', self.root, '-j', '2'] + list(extra),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


NEEDS_VECTOR = {'b.cpp': '#include <string>\nstd::vector<int> b;\n'}


@unittest.skipUnless(COMPILER and shutil.which('ninja') and shutil.which('git') and shutil.which('ar'),
                     'needs a compiler, ninja, ar and git')
class CheckAloneCompiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.tree = Tree(self.folder)
        # sub/a.cpp brings in <vector> through its header; b.cpp needs nothing of it; c.cpp uses the header's
        # name and the library's function.
        self.tree.files({'inc/vec.h': '#pragma once\n#include <vector>\nusing Ints = std::vector<int>;\n',
                         'inc/lib.h': '#pragma once\nint lib();\n',
                         'top/top.h': '#pragma once\nint top();\n',
                         'sub/a.cpp': '#include "vec.h"\nstd::vector<int> a;\n',
                         'b.cpp': '#include <string>\nstd::string b;\n',
                         'lib.cpp': '#include "lib.h"\nint lib() { return 0; }\n',
                         'c.cpp': '#include "vec.h"\n#include "lib.h"\nInts c;\nint main() { return lib(); }\n'})
        self.base = self.tree.commit()
        self.assertTrue(self.tree.built())

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_nothing_changed_checks_nothing(self):
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('0 of 2 merged files', result.stdout)
        self.assertIn('0 of 1 bench programs', result.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.tree.build, 'bench', 'c')))

    def test_a_changed_merged_file_that_compiles_only_merged_fails(self):
        # b.cpp needs a.cpp's <vector>; a.cpp, first of its merged compile, finds top/top.h only through the
        # folder the merged compile searches last.
        cases = [('b.cpp', NEEDS_VECTOR, 'vector'),
                 ('sub/a.cpp', {'sub/a.cpp': '#include "vec.h"\n#include "top/top.h"\nstd::vector<int> a;\n'},
                  'top/top.h')]
        for name, texts, error in cases:
            with self.subTest(name), self.tree.restored():
                self.tree.files(texts)
                self.assertTrue(self.tree.built(), 'merged, it compiles')
                result = self.tree.check('--base', self.base)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn('1 of 2 merged files', result.stdout)
                self.assertIn(f'{name} does not compile on its own; it compiled merged in t_unity/unity_0.cpp',
                              result.stdout)
                self.assertIn(error, result.stdout)

    def test_a_changed_file_that_needs_nothing_of_its_neighbours_passes(self):
        self.tree.files({'b.cpp': '#include <string>\n#include <vector>\nstd::vector<std::string> b;\n'})
        self.assertTrue(self.tree.built())
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('1 of 1 compile alone', result.stdout)

    def test_a_header_that_stops_bringing_in_another_checks_every_file_that_read_it(self):
        # b.cpp, unchanged, reads <vector> through vec.h; then vec.h stops
        # including it and a.cpp, before b.cpp, includes it itself.
        self.tree.files({'b.cpp': '#include "vec.h"\nstd::vector<int> b;\n'})
        base = self.tree.commit()
        self.assertTrue(self.tree.built())
        self.tree.files({'inc/vec.h': '#pragma once\n',
                         'sub/a.cpp': '#include <vector>\n#include "vec.h"\nstd::vector<int> a;\n'})
        self.assertTrue(self.tree.built())
        result = self.tree.check('--base', base)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('2 of 2 merged files', result.stdout)
        self.assertIn('1 of 1 bench programs', result.stdout)
        self.assertIn('b.cpp does not compile on its own', result.stdout)
        self.assertNotIn('sub/a.cpp does not compile', result.stdout)
        self.assertIn('the bench programs do not build', result.stdout)
        self.assertRegex(result.stdout, "c.cpp:3:1: error: .Ints. does not name a type")

    def test_the_bench_program_is_built_when_what_it_is_made_of_or_reads_changed(self):
        # Each change breaks only the bench program: a header it reads, its library's file (a link error),
        # its own file (a warning, which the flavours CI builds fail on).
        cases = [('inc/vec.h', '#pragma once\n#include <vector>\nusing Numbers = std::vector<int>;\n',
                  "c.cpp:3:1: error: .Ints. does not name a type"),
                 ('lib.cpp', '#include "lib.h"\nint lib2() { return 0; }\n', 'undefined reference'),
                 ('c.cpp', '#include "vec.h"\n#include "lib.h"\nInts c;\n'
                           'int main() { int unused; return lib(); }\n', 'Wunused-variable')]
        for name, text, error in cases:
            with self.subTest(name), self.tree.restored():
                self.tree.files({name: text})
                self.assertTrue(self.tree.built())
                result = self.tree.check('--base', self.base)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn('0 of 2 merged files', result.stdout)
                self.assertIn('1 of 1 bench programs', result.stdout)
                self.assertIn('the bench programs do not build without warnings', result.stdout)
                self.assertRegex(result.stdout, error)
                self.assertNotIn('does not compile on its own', result.stdout)
        # Mended, it builds.
        self.assertTrue(self.tree.built())
        self.tree.files({'c.cpp': '#include "vec.h"\n#include "lib.h"\nInts c;\nint main() { return lib() + 1; }\n'})
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('1 bench programs built', result.stdout)
        self.assertTrue(os.path.exists(os.path.join(self.tree.build, 'bench', 'c')))

    def test_a_build_description_builds_the_benches_made_of_files_under_it(self):
        cases = [('CMakeLists.txt', 1), ('top/CMakeLists.txt', 0), ('cmake/Flags.cmake', 1)]
        for name, built in cases:
            with self.subTest(name), self.tree.restored():
                self.tree.files({name: '# changed\n'})
                result = self.tree.check('--base', self.base)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn(f'{built} of 1 bench programs', result.stdout)
                os.remove(os.path.join(self.tree.root, name))

    def test_all_compiles_every_merged_file_and_builds_every_bench(self):
        self.tree.files(NEEDS_VECTOR)
        self.tree.commit()
        self.assertTrue(self.tree.built())
        result = self.tree.check('--all')
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('b.cpp does not compile on its own', result.stdout)
        self.assertIn('1 of 2 compile alone', result.stdout)   # sub/a.cpp and b.cpp
        self.assertIn('1 bench programs built', result.stdout)

    def test_the_base_is_where_the_branch_left_main_and_on_main_the_commit_before(self):
        self.tree.git('checkout', '-q', '-b', 'work')
        self.tree.files(NEEDS_VECTOR)
        self.tree.commit()
        self.tree.files({'sub/a.cpp': '#include "vec.h"\nstd::vector<int> a;   // again\n'})
        self.tree.commit()
        self.assertTrue(self.tree.built())
        on_branch = self.tree.check()
        self.assertEqual(on_branch.returncode, 1, on_branch.stdout)
        self.assertIn(f'changed since {self.base[:12]}', on_branch.stdout)
        self.assertIn('b.cpp does not compile on its own', on_branch.stdout)
        # Merged into main, the merge is checked against main's commit before it.
        self.tree.git('checkout', '-q', 'main')
        self.tree.git('merge', '-q', '--no-ff', '-m', 'merge', 'work')
        self.assertTrue(self.tree.built())
        on_main = self.tree.check()
        self.assertEqual(on_main.returncode, 1, on_main.stdout)
        self.assertIn(f'changed since {self.base[:12]}', on_main.stdout)
        self.assertIn('b.cpp does not compile on its own', on_main.stdout)


    def test_on_main_the_recorded_base_checks_every_commit_since_it(self):
        # Two commits on main since the recorded one: the file broken in the first is still found.
        self.tree.files({'.ci/alone-base': self.base + '\n'})
        self.tree.files(NEEDS_VECTOR)
        self.tree.commit()
        self.tree.files({'sub/a.cpp': '#include "vec.h"\nstd::vector<int> a;   // again\n'})
        self.tree.commit()
        self.assertTrue(self.tree.built())
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(f'changed since {self.base[:12]}', result.stdout)
        self.assertIn('b.cpp does not compile on its own', result.stdout)
        # A name that is no ancestor of HEAD is not taken: back to the commit before HEAD.
        self.tree.files({'.ci/alone-base': '0' * 40 + '\n'})
        last = self.tree.commit()
        result = self.tree.check()
        self.assertIn(f'changed since {self.tree.git("rev-parse", last + "^1")[:12]}', result.stdout)


if __name__ == '__main__':
    unittest.main()
