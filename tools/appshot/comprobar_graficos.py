#!/usr/bin/python3
"""Checks the chart file and the workspace file that the appshot scripts chart-file.txt and
chart-workspace.txt write, reading them with olefile (an independent reader of compound files).

    comprobar_graficos.py APPSHOT SCRIPTS_FOLDER

Runs each script with --conservar, finds the files in the kept application folder and checks their
layout; exit status 0 when everything holds, 1 with the reasons otherwise.
"""
import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import olefile

fallos = []


def comprobar(condicion, texto):
    if not condicion:
        fallos.append(texto)


def ejecutar(appshot, guion, salida):
    r = subprocess.run([appshot, "--salida", salida, "--conservar", guion], capture_output=True, text=True,
                       timeout=300)
    if r.returncode != 0:
        fallos.append(f"{os.path.basename(guion)}: appshot terminó con {r.returncode}: {r.stdout}{r.stderr}")
        return None
    lineas = [l for l in r.stdout.splitlines() if l.strip()]
    return os.path.join(lineas[-1], "datos", "orvantis")


def cadenas_archivo(datos):
    """The archive's strings and engine blocks in order: ('s', text) or ('d', version, bytes)."""
    pos = 0
    partes = []

    def cadena():
        nonlocal pos
        n = datos[pos]
        pos += 1
        if n == 0xFF:
            n = struct.unpack_from("<H", datos, pos)[0]
            pos += 2
            if n == 0xFFFF:
                n = struct.unpack_from("<I", datos, pos)[0]
                pos += 4
        texto = datos[pos:pos + n].decode("cp1252")
        pos += n
        return texto

    while pos < len(datos):
        texto = cadena()
        partes.append(("s", texto))
        if texto.startswith("*1,0,"):
            version, longitud = struct.unpack_from("<ii", datos, pos)
            pos += 8 + longitud
            partes.append(("d", version, longitud))
    comprobar(pos == len(datos), f"MGDFile: {len(datos) - pos} bytes de más al final")
    return partes


def comando(texto):
    """The command id and the fields of a command text."""
    ident = None
    campos = []
    for registro in texto.split(";"):
        if not registro:
            continue
        if registro.startswith("*"):
            ident = int(registro[1:].split(",")[1])
        else:
            clave, _, valor = registro.partition("=")
            campos.append((int(clave), valor.replace("\\s", ";").replace("\\\\", "\\")))
    return ident, campos


def comprobar_grafico(ole, prefijo, hojas, documento):
    nombre = lambda *p: prefijo + list(p)
    comprobar(ole.exists(nombre("Version")) and ole.get_size(nombre("Version")) == 1312, "Version: 1312 bytes")
    version = ole.openstream(nombre("Version")).read()
    comprobar(struct.unpack_from("<iii", version, 0) == (1, 3, 1), "Version: 1, 3, 1")
    comprobar(version[12:20] == b"Default\0", "Version: el nombre Default")
    comprobar(ole.get_type(nombre("Files")) == olefile.STGTY_STORAGE, "Files: un storage")
    partes = cadenas_archivo(ole.openstream(nombre("MGDFile")).read())
    textos = [p[1] for p in partes if p[0] == "s"]
    esperado = []
    for h in hojas:
        esperado += [(100, [(800, h)]), 0]
    esperado.append((400, documento))
    leido = []
    for t in textos:
        ident, campos = comando(t)
        leido.append((ident, campos) if ident != 0 else 0)
    if leido and isinstance(leido[-1], tuple):
        ident, campos = leido[-1]
        if documento is None:
            campos = None
        else:
            # The splitter's two values depend on the window's size: only their presence counts.
            libres = {k for k, v in documento if v is None}
            campos = [(k, None if k in libres else v) for k, v in campos]
        leido[-1] = (ident, campos)
    comprobar(leido == esperado, f"MGDFile: {leido} en lugar de {esperado}")
    bloques = [p for p in partes if p[0] == "d"]
    comprobar(len(bloques) == len(hojas), "MGDFile: un bloque de datos del motor por hoja")


@contextlib.contextmanager
def abrir(ruta):
    """The compound file and the names of its root's elements; (None, []) when it is not one."""
    if not olefile.isOleFile(ruta):
        fallos.append(f"{ruta} no es un archivo compuesto")
        yield None, []
        return
    with olefile.OleFileIO(ruta) as ole:
        yield ole, sorted(e[0] for e in ole.listdir(streams=True, storages=True) if len(e) == 1)


def main():
    appshot, guiones = sys.argv[1], sys.argv[2]
    salida = tempfile.mkdtemp(prefix="orv-graficos-")
    guardadas = []
    try:
        app = ejecutar(appshot, os.path.join(guiones, "chart-file.txt"), salida)
        if app:
            guardadas.append(os.path.dirname(os.path.dirname(app)))
            with abrir(os.path.join(app, "Documentos", "Graficos", "prueba.cgd")) as (ole, raiz):
                if ole:
                    comprobar(raiz == ["Files", "MGDFile", "Version"], f"raíz del gráfico: {raiz}")
                    comprobar_grafico(ole, [], ["Hoja 1", "Hoja 2", "Hoja 3"],
                                      [(1871, "0"), (2050, "0"), (2051, "30"), (2052, "0"), (2053, "1"), (0, None),
                                       (1, None)])
        app = ejecutar(appshot, os.path.join(guiones, "chart-workspace.txt"), salida)
        if app:
            guardadas.append(os.path.dirname(os.path.dirname(app)))
            with abrir(os.path.join(app, "Documentos", "Workspace", "Prueba.fgw")) as (ole, raiz):
                if ole:
                    for e in ("Version", "Graphics", "Temp"):
                        comprobar(e in raiz, f"el workspace no tiene {e}: {raiz}")
                    comprobar(ole.exists(["Graphics", "DefaultMG0.cgd"]), "Graphics no tiene DefaultMG0.cgd")
                    if ole.exists(["Graphics", "DefaultMG0.cgd"]):
                        comprobar_grafico(ole, ["Graphics", "DefaultMG0.cgd"], ["Hoja 1", "Hoja 2", "Hoja 3"], None)
    finally:
        shutil.rmtree(salida, ignore_errors=True)
        for g in guardadas:
            shutil.rmtree(g, ignore_errors=True)
    for f in fallos:
        print(f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
