#!/usr/bin/env python3
"""The house's two rules, read from the tree itself.

1. No room includes from a room above it. The rooms and their floors are the list in
   docs/architecture.md ("What may include what"), lowest floor first: a file may include from its own room and
   from the rooms of lower floors, never from a higher floor nor from another room of its own floor.
   Every #include "..." of every C and C++ file is resolved as the compiler finds it (the including
   file's folder, then the folders above it, then the parent folder of each library, which the build
   puts on the include path) and the file it names is given its room.
2. No source file (C and C++, Python, shell, CMake) is longer than 1,200 lines.

Prints one line for each breach and exits with 1 when there is any; 0 and a short summary when the
tree keeps both rules. A file that lies in no room of the list is a breach too: a new top-level
folder takes its place in the order before its first include.

    tools/casa/casa.py [--raiz FOLDER] [--pisos FILE]
"""

import argparse
import os
import re
import sys

LIMITE_LINEAS = 1200
# The sources whose length is held to the limit.
EXT_LIMITADAS = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inc', '.py', '.sh', '.cmake')
# The sources whose includes are read.
EXT_CPP = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
BLOQUE = re.compile(r'^```floors\s*$')


def leer_pisos(documento):
    """The floors of the fenced block ```floors of the document: a list of lists of rooms, the lowest
    first. A room is a folder of the tree by its path from the root; text after # is a comment."""
    pisos = []
    dentro = False
    with open(documento, encoding='utf-8') as f:
        for numero, linea in enumerate(f, 1):
            if not dentro:
                dentro = bool(BLOQUE.match(linea))
                continue
            if linea.startswith('```'):
                break
            linea = linea.split('#', 1)[0].strip()
            if linea:
                pisos.append(linea.split())
        else:
            if dentro:
                raise SystemExit(f'{documento}: the ```floors block does not end')
    if not pisos:
        raise SystemExit(f'{documento}: no ```floors block with the order of the rooms')
    vistas = set()
    for piso in pisos:
        for sala in piso:
            if sala in vistas:
                raise SystemExit(f'{documento}: the room {sala} stands on two floors')
            vistas.add(sala)
    return pisos


def es_arbol_de_build(ruta):
    return os.path.basename(ruta).startswith('build') or os.path.exists(os.path.join(ruta, 'CMakeCache.txt'))


def archivos(raiz):
    """Every file of the tree by its path from the root, but for hidden folders and build trees."""
    for carpeta, subcarpetas, nombres in os.walk(raiz):
        relativa = os.path.relpath(carpeta, raiz)
        subcarpetas[:] = sorted(
            s for s in subcarpetas
            if not s.startswith('.') and s != '__pycache__'
            and not (relativa == '.' and es_arbol_de_build(os.path.join(carpeta, s))))
        for nombre in sorted(nombres):
            yield os.path.normpath(os.path.join(relativa, nombre))


class Casa:
    def __init__(self, raiz, pisos):
        self.raiz = raiz
        self.piso = {sala: n for n, piso in enumerate(pisos) for sala in piso}
        # Longest first, so that windows/appresources wins over windows.
        self.salas = sorted(self.piso, key=len, reverse=True)
        self.todos = list(archivos(raiz))
        self.existentes = set(self.todos)
        # The include path of the build: the root and the parent folder of every folder that builds
        # something (orv_library puts a library's parent on its users' path).
        caminos = {''}
        for ruta in self.todos:
            if os.path.basename(ruta) == 'CMakeLists.txt':
                carpeta = os.path.dirname(ruta)
                caminos.add(os.path.dirname(carpeta))
        self.caminos = sorted(caminos)

    def sala(self, ruta):
        for sala in self.salas:
            if ruta == sala or ruta.startswith(sala + '/'):
                return sala
        return None

    def resolver(self, origen, incluido):
        """The files of the tree that #include "incluido" in origen may name, best first: the folder of
        origen and those above it, then the include path. Empty for a header outside the tree."""
        carpeta = os.path.dirname(origen)
        while True:
            candidata = os.path.normpath(os.path.join(carpeta, incluido))
            if candidata in self.existentes:
                return [candidata]
            if not carpeta:
                break
            carpeta = os.path.dirname(carpeta)
        halladas = []
        for camino in self.caminos:
            candidata = os.path.normpath(os.path.join(camino, incluido))
            if candidata in self.existentes and candidata not in halladas:
                halladas.append(candidata)
        return halladas

    def faltas(self):
        faltas = []
        sin_sala = set()
        self.leidos = 0
        for ruta in self.todos:
            if ruta.endswith(EXT_LIMITADAS) or os.path.basename(ruta) == 'CMakeLists.txt':
                with open(os.path.join(self.raiz, ruta), encoding='utf-8', errors='replace') as f:
                    lineas = f.readlines()
                if len(lineas) > LIMITE_LINEAS:
                    faltas.append(f'{ruta}: {len(lineas)} lines, past the {LIMITE_LINEAS} a source file may have')
            else:
                continue
            if not ruta.endswith(EXT_CPP):
                continue
            self.leidos += 1
            origen = self.sala(ruta)
            if origen is None:
                top = ruta.split('/', 1)[0]
                if top not in sin_sala:
                    sin_sala.add(top)
                    faltas.append(f'{ruta}: lies in no room of the floors ({top}/ is not in the list)')
                continue
            for numero, linea in enumerate(lineas, 1):
                m = INCLUDE.match(linea)
                if not m:
                    continue
                halladas = self.resolver(ruta, m.group(1))
                salas = []
                for hallada in halladas:
                    sala = self.sala(hallada)
                    if sala is not None and sala not in salas:
                        salas.append(sala)
                if len(salas) > 1:
                    faltas.append(f'{ruta}:{numero}: "{m.group(1)}" may name a file of {" or of ".join(salas)}: '
                                  'give its path from a room of its own')
                    continue
                if not salas or salas[0] == origen:
                    continue
                destino = salas[0]
                if self.piso[destino] > self.piso[origen]:
                    faltas.append(f'{ruta}:{numero}: upward include: {origen} (floor {self.piso[origen]}) includes '
                                  f'"{m.group(1)}" of {destino} (floor {self.piso[destino]})')
                elif self.piso[destino] == self.piso[origen]:
                    faltas.append(f'{ruta}:{numero}: include across one floor: {origen} includes "{m.group(1)}" '
                                  f'of {destino}, a room of its own floor ({self.piso[origen]})')
        return faltas


def main(argv=None):
    raiz_defecto = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--raiz', default=raiz_defecto, help='the root of the tree (default: this tree)')
    p.add_argument('--pisos', help='the document with the floors (default: docs/architecture.md of the root)')
    args = p.parse_args(argv)
    raiz = os.path.abspath(args.raiz)
    pisos = leer_pisos(args.pisos or os.path.join(raiz, 'docs', 'architecture.md'))
    casa = Casa(raiz, pisos)
    faltas = casa.faltas()
    for falta in faltas:
        print(falta)
    if faltas:
        print(f'{len(faltas)} breaches of the house rules (docs/architecture.md, "What may include what")')
        return 1
    print(f'{casa.leidos} C and C++ files, {len(casa.piso)} rooms on {len(pisos)} floors: no include looks upward, '
          f'no source file is over {LIMITE_LINEAS} lines')
    return 0


if __name__ == '__main__':
    sys.exit(main())
