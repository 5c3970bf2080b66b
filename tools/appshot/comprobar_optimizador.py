#!/usr/bin/python3
"""Checks the chart file that the appshot script optimizador.txt writes, reading it with olefile (an
independent reader of compound files): the optimizer panel keeps its results in a stream of the
file's "Files" storage that its record names (field 311), its record names its system by the
system's source id (field 159), and no results file ("opt*.tmp") was left anywhere in the program's
folders.

    comprobar_optimizador.py APPSHOT SCRIPTS_FOLDER

Exit status 0 when it holds, 1 with the reasons otherwise.
"""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

import olefile


def main():
    appshot, guiones = sys.argv[1], sys.argv[2]
    salida = tempfile.mkdtemp(prefix="orv-optimizador-")
    guardada = None
    fallos = []
    try:
        r = subprocess.run([appshot, "--salida", salida, "--conservar", os.path.join(guiones, "optimizador.txt")],
                           capture_output=True, text=True, timeout=600)
        lineas = [l for l in r.stdout.splitlines() if l.strip()]
        if lineas and os.path.isdir(lineas[-1]):
            guardada = lineas[-1]
        if r.returncode != 0:
            print(f"optimizador.txt: appshot terminó con {r.returncode}: {r.stdout}{r.stderr}")
            return 1
        for foto in ("optimizador.png", "optimizador-reabierto.png"):
            if not os.path.isfile(os.path.join(salida, foto)):
                fallos.append(f"no se escribió {foto}")
        ruta = os.path.join(guardada, "datos", "orvantis", "Documentos", "Graficos", "optimizador.cgd")
        if not olefile.isOleFile(ruta):
            fallos.append(f"{ruta} no es un archivo compuesto")
        else:
            with olefile.OleFileIO(ruta) as ole:
                datos = ole.openstream(["MGDFile"]).read().decode("latin-1")
                nombres = [n for n in re.findall(r"(?:^|;)311=((?:[^;\\]|\\.)*)", datos) if n]
                flujos = [e[1] for e in ole.listdir(streams=True, storages=False) if len(e) == 2 and e[0] == "Files"]
                # Field 311 is also another object's field: the panel's is the one naming a stream.
                resultados = [n for n in nombres if n in flujos]
                if len(resultados) != 1:
                    fallos.append(f"Files: {flujos}; ningún flujo (o más de uno) nombrado por un campo 311: {nombres}")
                elif ole.get_size(["Files", resultados[0]]) == 0:
                    fallos.append(f"Files/{resultados[0]} está vacío")
                # The panel's record names its system by the source id the system's record carries,
                # so the reopened panel finds it again.
                registros = re.split(r"(?=\*1,\d+,)", datos)

                def ids(tipo):
                    return [m.group(1) for r in registros if re.match(r"\*1,11,\d+," + tipo + ",", r)
                            for m in [re.search(r";159=(\d+);", r)] if m]
                if not ids("15") or ids("15")[0] not in ids("3"):
                    fallos.append(f"el panel no nombra su sistema: panel {ids('15')}, sistemas {ids('3')}")
        for carpeta, _, archivos in os.walk(guardada):
            for a in fnmatch.filter(archivos, "opt*.tmp"):
                fallos.append(f"quedó un archivo de resultados: {os.path.join(carpeta, a)}")
    finally:
        shutil.rmtree(salida, ignore_errors=True)
        if guardada:
            shutil.rmtree(guardada, ignore_errors=True)
    for f in fallos:
        print(f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
