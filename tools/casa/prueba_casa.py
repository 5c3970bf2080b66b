#!/usr/bin/env python3
"""The house check (casa.py) on small trees made for each case: what it lets pass and what it names."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import casa  # noqa: E402

PISOS = '''# Architecture

```floors
abajo                # the lowest floor
medio/recursos otra  # a folder of medio that sits lower than medio
medio
arriba
```
'''

# A small tree: a library on each floor, each with its CMakeLists.txt (so that its parent folder is
# on the include path, as the build puts it).
BASE = {
    'docs/architecture.md': PISOS,
    'abajo/base/CMakeLists.txt': '',
    'abajo/base/base.h': '#pragma once\n',
    'abajo/base/base.cpp': '#include "base/base.h"\n#include <vector>\n',
    'medio/recursos/CMakeLists.txt': '',
    'medio/recursos/textos.h': '#include "base/base.h"\n',
    'otra/CMakeLists.txt': '',
    'otra/otra.h': '#include "base/base.h"\n',
    'medio/lib/CMakeLists.txt': '',
    'medio/lib/lib.h': '#include "base/base.h"\n#include "recursos/textos.h"\n#include "otra/otra.h"\n',
    'medio/lib/tests/ayuda.h': '#include "lib/lib.h"\n',
    'medio/lib/tests/sub/lib_test.cpp': '#include "ayuda.h"\n#include "../../../../abajo/base/base.h"\n',
    'arriba/CMakeLists.txt': '',
    'arriba/app.cpp': '#include "lib/lib.h"\n#include "arriba/app.h"\n#include "generado.h"\n',
    'arriba/app.h': '#pragma once\n',
}


class CasaTest(unittest.TestCase):
    def arbol(self, mas=None, menos=()):
        raiz = tempfile.mkdtemp(prefix='casa_')
        self.addCleanup(lambda: __import__('shutil').rmtree(raiz))
        archivos = dict(BASE)
        archivos.update(mas or {})
        for ruta in menos:
            del archivos[ruta]
        for ruta, texto in archivos.items():
            completa = os.path.join(raiz, ruta)
            os.makedirs(os.path.dirname(completa), exist_ok=True)
            with open(completa, 'w', encoding='utf-8') as f:
                f.write(texto)
        return raiz

    def correr(self, raiz):
        salida = io.StringIO()
        with contextlib.redirect_stdout(salida):
            codigo = casa.main(['--raiz', raiz])
        return codigo, salida.getvalue()

    def test_a_tree_that_keeps_the_rules_passes(self):
        codigo, salida = self.correr(self.arbol())
        self.assertEqual(codigo, 0, salida)
        self.assertIn('9 C and C++ files, 5 rooms on 4 floors', salida)

    def test_each_upward_include_is_named_with_its_line(self):
        raiz = self.arbol({
            'abajo/base/base.cpp': '#include "base/base.h"\n#include "lib/lib.h"\n',
            'medio/lib/lib.cpp': '// two up\n#include "arriba/app.h"\n',
        })
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('abajo/base/base.cpp:2: upward include: abajo (floor 0) includes "lib/lib.h" of medio (floor 2)',
                      salida)
        self.assertIn('medio/lib/lib.cpp:2: upward include: medio (floor 2) includes "arriba/app.h" of arriba (floor 3)',
                      salida)
        self.assertIn('2 breaches', salida)

    def test_a_test_keeps_its_rooms_floor(self):
        raiz = self.arbol({'medio/recursos/tests/textos_test.cpp': '#include "lib/lib.h"\n'})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('medio/recursos/tests/textos_test.cpp:1: upward include: medio/recursos (floor 1)', salida)

    def test_a_relative_path_is_followed_to_its_room(self):
        raiz = self.arbol({'otra/otra.cpp': '#include "../medio/lib/lib.h"\n'})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('otra/otra.cpp:1: upward include', salida)

    def test_two_rooms_of_one_floor_may_not_include_each_other(self):
        raiz = self.arbol({'otra/otra.cpp': '#include "recursos/textos.h"\n'})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('otra/otra.cpp:1: include across one floor: otra includes "recursos/textos.h" of medio/recursos',
                      salida)

    def test_a_file_in_no_room_is_named_once_for_its_folder(self):
        raiz = self.arbol({'suelto/a.cpp': '', 'suelto/b.h': ''})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertEqual(salida.count('lies in no room'), 1)
        self.assertIn('(suelto/ is not in the list)', salida)

    def test_an_include_two_rooms_could_answer_is_named(self):
        raiz = self.arbol({'arriba/lib/lib.h': '#pragma once\n', 'arriba/lib/CMakeLists.txt': '',
                           'otra/x.cpp': '#include "lib/lib.h"\n'})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('otra/x.cpp:1: "lib/lib.h" may name a file of', salida)

    def test_source_files_are_held_to_1200_lines(self):
        lineas = lambda n: '// x\n' * n  # noqa: E731
        raiz = self.arbol({'arriba/justo.cpp': lineas(1200), 'arriba/largo.h': lineas(1201),
                           'arriba/guion.py': lineas(1300), 'arriba/CMakeLists.txt': lineas(1250),
                           'arriba/datos.txt': lineas(5000)})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 1)
        self.assertIn('arriba/largo.h: 1201 lines, past the 1200', salida)
        self.assertIn('arriba/guion.py: 1300 lines', salida)
        self.assertIn('arriba/CMakeLists.txt: 1250 lines', salida)
        self.assertNotIn('justo.cpp', salida)
        self.assertNotIn('datos.txt', salida)

    def test_build_trees_and_hidden_folders_are_not_read(self):
        raiz = self.arbol({'build/x.cpp': '#include "arriba/app.h"\n' + '//\n' * 2000,
                           'build-asan/CMakeCache.txt': '', 'otro/CMakeCache.txt': '',
                           'otro/y.cpp': '#include "arriba/app.h"\n', '.git/z.cpp': '#include "arriba/app.h"\n'})
        codigo, salida = self.correr(raiz)
        self.assertEqual(codigo, 0, salida)

    def test_the_list_is_required_and_a_room_stands_on_one_floor(self):
        raiz = self.arbol({'docs/architecture.md': '# Architecture\n'})
        with self.assertRaises(SystemExit) as e:
            self.correr(raiz)
        self.assertIn('no ```floors block', str(e.exception))
        raiz = self.arbol({'docs/architecture.md': '```floors\nabajo\nmedio abajo\n```\n'})
        with self.assertRaises(SystemExit) as e:
            self.correr(raiz)
        self.assertIn('the room abajo stands on two floors', str(e.exception))


if __name__ == '__main__':
    unittest.main()
