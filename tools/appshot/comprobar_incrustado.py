#!/usr/bin/python3
"""Checks the chart file that the appshot script embedded.txt writes, reading it with olefile (an
independent reader of compound files): the embedded chart keeps its content in the one stream of the
file's "Files" storage that its record names (field 311).

    comprobar_incrustado.py APPSHOT SCRIPTS_FOLDER

Exit status 0 when it holds, 1 with the reasons otherwise, 77 when the program has no class for the
embedded chart's drawing tool yet (nothing to check).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import olefile

SIN_CLASE = "ninguna clase de objeto dibuja la herramienta 34"


def main():
    appshot, guiones = sys.argv[1], sys.argv[2]
    salida = tempfile.mkdtemp(prefix="orv-incrustado-")
    guardada = None
    fallos = []
    try:
        r = subprocess.run([appshot, "--salida", salida, "--conservar", os.path.join(guiones, "embedded.txt")],
                           capture_output=True, text=True, timeout=300)
        lineas = [l for l in r.stdout.splitlines() if l.strip()]
        if lineas and os.path.isdir(lineas[-1]):
            guardada = lineas[-1]
        if r.returncode != 0:
            if SIN_CLASE in r.stderr:
                print(f"embedded.txt: {r.stderr.strip()}")
                return 77
            print(f"embedded.txt: appshot terminó con {r.returncode}: {r.stdout}{r.stderr}")
            return 1
        for foto in ("embedded.png", "embedded-reopened.png"):
            if not os.path.isfile(os.path.join(salida, foto)):
                fallos.append(f"no se escribió {foto}")
        ruta = os.path.join(guardada, "datos", "orvantis", "Documentos", "Graficos", "incrustado.cgd")
        if not olefile.isOleFile(ruta):
            fallos.append(f"{ruta} no es un archivo compuesto")
        else:
            with olefile.OleFileIO(ruta) as ole:
                datos = ole.openstream(["MGDFile"]).read().decode("latin-1")
                # The stream name of the embedded chart: field 311 of its record (';' is written as
                # "\s" inside a value).
                nombres = re.findall(r"(?:^|;)311=((?:[^;\\]|\\.)*)", datos)
                flujos = [e[1] for e in ole.listdir(streams=True, storages=False) if len(e) == 2 and e[0] == "Files"]
                if len(nombres) != 1 or not nombres[0]:
                    fallos.append(f"MGDFile: {len(nombres)} campos 311 con nombre en lugar de uno: {nombres}")
                elif flujos != [nombres[0]]:
                    fallos.append(f"Files: {flujos} en lugar del flujo {nombres[0]!r} que nombra el campo 311")
                elif ole.get_size(["Files", nombres[0]]) == 0:
                    fallos.append(f"Files/{nombres[0]} está vacío")
    finally:
        shutil.rmtree(salida, ignore_errors=True)
        if guardada:
            shutil.rmtree(guardada, ignore_errors=True)
    for f in fallos:
        print(f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
