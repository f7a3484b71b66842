#!/usr/bin/env python3
"""The check that files compile alone, on a small tree of its own: a git
repository, and a build folder whose one merged compile (a.cpp, then b.cpp)
is built by ninja as the tree's are (its dependencies in ninja's log) and
whose c.cpp is configured but not built, as the benches are in the test
flavour. A merged file that compiles only after its neighbour fails the
check once it changes, or once a header it reads stops bringing in what it
uses; a file that needs nothing of its neighbours passes; the file not built
is compiled when anything it reads changed; nothing changed checks nothing."""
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
    """tree/ (sources, under git) and tree/build: a.cpp and b.cpp merged and built, c.cpp only configured."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        self.build = os.path.join(self.root, 'build')
        os.makedirs(self.build)
        self.git('init', '-q', '-b', 'main')
        self.git('config', 'user.email', 'test@example.invalid')
        self.git('config', 'user.name', 'test')
        write(os.path.join(self.root, '.gitignore'), 'build/\n')
        unity = os.path.join(self.build, 't_unity', 'unity_0.cpp')
        write(unity, '// merged\n#include "a.cpp"\n#include "b.cpp"\n')
        command = (f'{COMPILER} -std=c++17 -I{self.root}/inc -idirafter{self.root} -MD -MT t_unity/unity_0.o '
                   f'-MF t_unity/unity_0.o.d -o t_unity/unity_0.o -c {unity}')
        bench = os.path.join(self.root, 'c.cpp')
        unbuilt = f'{COMPILER} -std=c++17 -I{self.root}/inc -o c.o -c {bench}'
        write(os.path.join(self.build, 'compile_commands.json'),
              json.dumps([{'directory': self.build, 'command': command, 'file': unity},
                          {'directory': self.build, 'command': unbuilt, 'file': bench}]))
        write(os.path.join(self.build, 'build.ninja'),
              'rule cxx\n'
              f'  command = {command.replace(" -o t_unity/unity_0.o", " -o $out")}\n'
              '  deps = gcc\n'
              '  depfile = $out.d\n'
              f'build t_unity/unity_0.o: cxx {unity}\n')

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


@unittest.skipUnless(COMPILER and shutil.which('ninja') and shutil.which('git'), 'needs a compiler, ninja and git')
class CheckAloneCompiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.tree = Tree(self.folder)
        # a.cpp brings in <vector> through its header; b.cpp needs nothing of it; c.cpp uses the header's name.
        self.tree.files({'inc/vec.h': '#pragma once\n#include <vector>\nusing Ints = std::vector<int>;\n',
                         'a.cpp': '#include "vec.h"\nstd::vector<int> a;\n',
                         'b.cpp': '#include <string>\nstd::string b;\n',
                         'c.cpp': '#include "vec.h"\nInts c;\n'})
        self.base = self.tree.commit()
        self.assertTrue(self.tree.built())

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_nothing_changed_checks_nothing(self):
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('0 of 1 merged files', result.stdout)
        self.assertIn('0 of 1 files the build does not compile', result.stdout)

    def test_a_changed_file_that_needs_its_neighbours_header_fails(self):
        self.tree.files({'b.cpp': '#include <string>\nstd::vector<int> b;\n'})
        self.assertTrue(self.tree.built(), "merged, b.cpp sees a.cpp's <vector>")
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('1 of 1 merged files', result.stdout)
        self.assertIn('0 of 1 files the build does not compile', result.stdout)
        self.assertIn('b.cpp does not compile on its own; it compiled merged in t_unity/unity_0.cpp', result.stdout)
        self.assertIn('vector', result.stdout)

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
                         'a.cpp': '#include <vector>\n#include "vec.h"\nstd::vector<int> a;\n'})
        self.assertTrue(self.tree.built())
        result = self.tree.check('--base', base)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('1 of 1 merged files', result.stdout)
        self.assertIn('1 of 1 files the build does not compile', result.stdout)
        self.assertIn('b.cpp does not compile on its own', result.stdout)
        self.assertIn('c.cpp does not compile on its own; the build does not compile it', result.stdout)

    def test_a_header_changed_without_its_includes_checks_the_files_the_build_does_not_compile(self):
        # The merged compile read the new header; c.cpp, which no build step compiles, breaks.
        self.tree.files({'inc/vec.h': '#pragma once\n#include <vector>\nusing Numbers = std::vector<int>;\n'})
        self.assertTrue(self.tree.built())
        result = self.tree.check('--base', self.base)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('0 of 1 merged files', result.stdout)
        self.assertIn('1 of 1 files the build does not compile', result.stdout)
        self.assertIn('c.cpp does not compile on its own; the build does not compile it', result.stdout)
        self.assertNotIn('b.cpp does not compile', result.stdout)

    def test_all_compiles_every_file_but_the_first_of_each_merged_compile(self):
        self.tree.files({'b.cpp': '#include <string>\nstd::vector<int> b;\n'})
        self.tree.commit()
        self.assertTrue(self.tree.built())
        result = self.tree.check('--all')
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('b.cpp does not compile on its own', result.stdout)
        self.assertIn('1 of 2 compile alone', result.stdout)   # b.cpp and c.cpp

    def test_the_base_is_where_the_branch_left_main_and_on_main_the_commit_before(self):
        self.tree.git('checkout', '-q', '-b', 'work')
        self.tree.files({'b.cpp': '#include <string>\nstd::vector<int> b;\n'})
        self.tree.commit()
        self.tree.files({'a.cpp': '#include "vec.h"\nstd::vector<int> a;   // again\n'})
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


if __name__ == '__main__':
    unittest.main()
