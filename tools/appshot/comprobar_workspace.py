#!/usr/bin/python3
"""Checks the workspace file that the appshot script wks-reopen.txt writes, reading it with olefile
(an independent reader of compound files): the version record named after the workspace, the
command list of the hidden alerts centre and of its three charts (bottom-most first, each chart
naming its storage in "Graphics", visible, with its placement), the charts' storages, and the command
list's copy in "Temp".

    comprobar_workspace.py APPSHOT SCRIPTS_FOLDER

Exit status 0 when everything holds, 1 with the reasons otherwise.
"""
import os
import shutil
import sys
import tempfile

import olefile

import comprobar_graficos as cg

comprobar = cg.comprobar

# The script opens the charts of these symbols in this order and brings the first to the top: the
# stacking from the bottom is then the second, the third, the first.
SIMBOLOS = ["010001.IBEX", "010001SAN", "010001TEF"]
DESDE_ABAJO = [SIMBOLOS[1], SIMBOLOS[2], SIMBOLOS[0]]
GRAFICOS = len(SIMBOLOS)


def comprobar_workspace(ole):
    raiz = sorted(e[0] for e in ole.listdir(streams=True, storages=True) if len(e) == 1)
    comprobar(raiz == ["Graphics", "Temp", "Version", "WksFile"], f"raíz del workspace: {raiz}")
    comprobar(ole.exists(["Version"]) and ole.get_size(["Version"]) == 1312, "Version: 1312 bytes")
    if ole.exists(["Version"]):
        version = ole.openstream(["Version"]).read()
        comprobar(version[12:19] == b"Prueba\0", f"Version: el primer texto es {version[12:40]!r}, no Prueba")

    graficos = sorted(e[1] for e in ole.listdir(streams=True, storages=True) if len(e) == 2 and e[0] == "Graphics")
    comprobar(len(graficos) == GRAFICOS, f"Graphics: {graficos} en lugar de {GRAFICOS} gráficos")
    for g in graficos:
        for parte, tipo in (("Version", olefile.STGTY_STREAM), ("MGDFile", olefile.STGTY_STREAM),
                            ("Files", olefile.STGTY_STORAGE)):
            comprobar(ole.exists(["Graphics", g, parte]) and ole.get_type(["Graphics", g, parte]) == tipo,
                      f"Graphics/{g} no tiene {parte}")

    if not ole.exists(["WksFile"]):
        cg.fallos.append("el workspace no tiene WksFile")
        return
    lista = ole.openstream(["WksFile"]).read()
    copia = ole.openstream(["Temp", "WksFileTmp"]).read() if ole.exists(["Temp", "WksFileTmp"]) else None
    comprobar(copia == lista, "Temp/WksFileTmp no guarda los mismos bytes que WksFile")
    comandos = [cg.comando(p[1]) for p in cg.cadenas_archivo(lista) if p[0] == "s"]
    # The alerts centre, which the start-up opens hidden, is the bottom-most window of every
    # workspace: its own file, hidden.
    comprobar(len(comandos) == GRAFICOS + 1, f"WksFile: {len(comandos)} órdenes en lugar de {GRAFICOS + 1}")
    if comandos:
        ident, campos = comandos[0]
        valores = dict(campos)
        comprobar(ident == 300 and (valores.get(1850) or "").endswith("/Datos/General/Alertas.Alr"),
                  f"WksFile: la primera orden no es el centro de alertas: {ident} {valores.get(1850)}")
        comprobar(valores.get(1870) == "0", f"WksFile: el centro de alertas con 1870 = {valores.get(1870)}, no 0")
        comandos = comandos[1:]
    rutas = []
    for ident, campos in comandos:
        comprobar(ident == 300, f"WksFile: una orden {ident} en lugar de 300")
        ids = [c[0] for c in campos]
        esperados = [1850, 1870] + list(range(1800, 1811))
        comprobar(ids == esperados, f"WksFile: los campos {ids} en lugar de {esperados}")
        valores = dict(campos)
        rutas.append(valores.get(1850))
        comprobar(valores.get(1870) == "1", f"WksFile: 1870 = {valores.get(1870)} en lugar de 1")
        comprobar(valores.get(1800) == "44", f"WksFile: la colocación empieza por {valores.get(1800)}, no 44")
    comprobar(sorted(rutas) == graficos, f"WksFile: las rutas {rutas} no son los gráficos de Graphics {graficos}")
    if sorted(rutas) != graficos:
        return
    # Each chart's symbol, by the series its first sheet shows.
    simbolos = []
    for r in rutas:
        datos = ole.openstream(["Graphics", r, "MGDFile"]).read()
        simbolos.append(next((s for s in SIMBOLOS if s.encode() in datos), None))
    comprobar(simbolos == DESDE_ABAJO, f"WksFile: los gráficos de abajo arriba son {simbolos}, no {DESDE_ABAJO}")


def main():
    appshot, guiones = sys.argv[1], sys.argv[2]
    salida = tempfile.mkdtemp(prefix="orv-workspace-")
    guardada = None
    try:
        app = cg.ejecutar(appshot, os.path.join(guiones, "wks-reopen.txt"), salida)
        if app:
            guardada = os.path.dirname(os.path.dirname(app))
            comprobar(os.path.isfile(os.path.join(salida, "wks-reopen.png")), "no se escribió wks-reopen.png")
            with cg.abrir(os.path.join(app, "Documentos", "Workspace", "Prueba.fgw")) as (ole, _):
                if ole:
                    comprobar_workspace(ole)
    finally:
        shutil.rmtree(salida, ignore_errors=True)
        if guardada:
            shutil.rmtree(guardada, ignore_errors=True)
    for f in cg.fallos:
        print(f)
    return 1 if cg.fallos else 0


if __name__ == "__main__":
    sys.exit(main())
