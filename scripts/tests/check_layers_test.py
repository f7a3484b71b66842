#!/usr/bin/env python3
"""The layer checker on a copy of the tree: it passes on the tree as it is,
and a planted include or link against halvorn/LAYERS.md makes it fail with
the file, the line and the rule broken."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, 'scripts', 'check-layers.py')
KEPT = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl', '.md', '.txt')


def copy_sources(src, dst):
    """halvorn/ with only what the checker reads."""
    def ignore(folder, names):
        return [n for n in names
                if not os.path.isdir(os.path.join(folder, n)) and not n.endswith(KEPT)]
    shutil.copytree(os.path.join(src, 'halvorn'), os.path.join(dst, 'halvorn'), ignore=ignore)


def run(root, *extra):
    return subprocess.run([sys.executable, CHECKER, '--root', root] + list(extra),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def plant(root, rel, line_text, at_line):
    """Puts line_text at line at_line (1-based) of halvorn/rel."""
    path = os.path.join(root, 'halvorn', rel)
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    lines.insert(at_line - 1, line_text)
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def append(root, rel, text):
    with open(os.path.join(root, 'halvorn', rel), 'a', encoding='utf-8') as f:
        f.write(text)


class CheckLayersTest(unittest.TestCase):
    TOUCHED = ('devices/gps/model/DeviceGps.cpp', 'application/units/Units.cpp', 'console/ClientApi.cpp',
               'devices/gps/CMakeLists.txt', 'LAYERS.md')

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix='layers-')
        copy_sources(ROOT, cls.root)
        cls.originals = {}
        for rel in cls.TOUCHED:
            with open(os.path.join(cls.root, 'halvorn', rel), encoding='utf-8') as f:
                cls.originals[rel] = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def tearDown(self):
        self.restore()

    def restore(self):
        for rel, text in self.originals.items():
            with open(os.path.join(self.root, 'halvorn', rel), 'w', encoding='utf-8') as f:
                f.write(text)

    def test_the_tree_follows_the_table(self):
        result = run(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_uses_against_the_table_name_file_line_and_rule(self):
        cases = [
            # A family including another family's internals.
            ('devices/gps/model/DeviceGps.cpp', 3, '#include "devices/lumora/model/DeviceLumora.h"',
             'devices/gps (families) may not use devices/lumora (families)'),
            # The application core including a family.
            ('application/units/Units.cpp', 2, '#include "devices/altimeter/model/DeviceAltimeter.h"',
             'application (core) may not use devices/altimeter (families), a higher layer'),
            # The back end including the GUI.
            ('console/ClientApi.cpp', 2, '#include "gui/ClientTypes.h"',
             'console (back end) may not use gui (client), a higher layer'),
        ]
        for rel, line, text, rule in cases:
            with self.subTest(rel=rel):
                try:
                    plant(self.root, rel, text, line)
                    result = run(self.root)
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn('halvorn/%s:%d: %s: %s' % (rel, line, text, rule), result.stderr)
                    self.assertIn('check-layers: 1 use(s) against halvorn/LAYERS.md', result.stderr)
                finally:
                    self.restore()

    def test_a_link_against_the_table_names_the_cmake_line(self):
        cmake = 'devices/gps/CMakeLists.txt'
        with open(os.path.join(self.root, 'halvorn', cmake), encoding='utf-8') as f:
            text = f.read()
        line = text.count('\n') + (1 if text.endswith('\n') else 2)
        append(self.root, cmake, 'target_link_libraries(halvorn_devices_gps PRIVATE halvorn_devices_lumora_model)\n')
        result = run(self.root)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn('halvorn/%s:%d: halvorn_devices_gps links halvorn_devices_lumora_model: '
                      'devices/gps (families) may not use devices/lumora (families)' % (cmake, line), result.stderr)

    def test_an_exception_no_longer_used_fails(self):
        append(self.root, 'LAYERS.md', '| `devices/gps/model/DeviceGps.cpp` | `devices/lumora` | planted |\n')
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn('the exception devices/gps/model/DeviceGps.cpp -> devices/lumora is no longer used', result.stderr)

    def test_a_listed_exception_lets_its_use_pass(self):
        plant(self.root, 'devices/gps/model/DeviceGps.cpp', '#include "devices/lumora/model/DeviceLumora.h"', 3)
        append(self.root, 'LAYERS.md', '| `devices/gps/model/DeviceGps.cpp` | `devices/lumora/model` | planted |\n')
        result = run(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_graph_marks_the_arrows(self):
        plant(self.root, 'application/units/Units.cpp', '#include "devices/altimeter/model/DeviceAltimeter.h"', 2)
        result = run(self.root, '--graph')
        self.assertEqual(result.returncode, 1)
        arrows = [l.split() for l in result.stdout.splitlines()]
        upward = [a for a in arrows if a[-1] == 'UPWARD']
        self.assertEqual([(a[0], a[2]) for a in upward], [('application', 'devices/altimeter')])
        self.assertIn(['devices/lumora', '->', 'opengl'], [a[:3] for a in arrows])


if __name__ == '__main__':
    unittest.main()
