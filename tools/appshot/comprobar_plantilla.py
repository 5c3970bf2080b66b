#!/usr/bin/python3
"""Checks that a chart template holds what its sheet holds in a chart file: the appshot script
template-file.txt saves the same sheet as Documentos/Plantillas/prueba.lpl and, in the chart file
Documentos/Graficos/plantilla.cgd, whose "MGDFile" stream is read with olefile.

    comprobar_plantilla.py APPSHOT SCRIPTS_FOLDER

The template's bytes must be, byte for byte, those that follow the first sheet's record in
"MGDFile": the engine record (a command of id 0) and the engine's data block. Exit status 0 when
that holds, 1 with the reasons otherwise.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import comprobar_graficos as cg  # noqa: E402


def largo_cadena(texto):
    """The bytes an archive string of this text takes (its length prefix and the text)."""
    n = len(texto.encode("cp1252"))
    return n + (1 if n < 0xFF else 3 if n < 0xFFFF else 7)


def main():
    appshot, guiones = sys.argv[1], sys.argv[2]
    salida = tempfile.mkdtemp(prefix="orv-plantilla-")
    guardadas = []
    try:
        app = cg.ejecutar(appshot, os.path.join(guiones, "template-file.txt"), salida)
        if app:
            guardadas.append(os.path.dirname(os.path.dirname(app)))
            ruta_plantilla = os.path.join(app, "Documentos", "Plantillas", "prueba.lpl")
            cg.comprobar(os.path.isfile(ruta_plantilla), "no se guardó Documentos/Plantillas/prueba.lpl")
            plantilla = open(ruta_plantilla, "rb").read() if os.path.isfile(ruta_plantilla) else b""
            partes_plantilla = cg.cadenas_archivo(plantilla) if plantilla else []
            cg.comprobar(len(partes_plantilla) == 2 and partes_plantilla[0][0] == "s" and partes_plantilla[1][0] == "d",
                         f"la plantilla no es un registro del motor y sus datos: {partes_plantilla}")
            if partes_plantilla:
                cg.comprobar(cg.comando(partes_plantilla[0][1])[0] == 0, "el registro de la plantilla no es el del motor")
            with cg.abrir(os.path.join(app, "Documentos", "Graficos", "plantilla.cgd")) as (ole, raiz):
                if ole and "MGDFile" in raiz:
                    mgd = ole.openstream("MGDFile").read()
                    partes = cg.cadenas_archivo(mgd)
                    cg.comprobar(len(partes) >= 3 and partes[0][0] == "s" and cg.comando(partes[0][1])[0] == 100,
                                 f"MGDFile no empieza por el registro de una hoja: {partes[:3]}")
                    if partes and plantilla:
                        inicio = largo_cadena(partes[0][1])
                        cg.comprobar(mgd[inicio:inicio + len(plantilla)] == plantilla,
                                     "la plantilla no coincide con el registro del motor y los datos de la hoja "
                                     f"en MGDFile ({len(plantilla)} bytes desde el byte {inicio})")
                        cg.comprobar(partes[1:3] == partes_plantilla, f"{partes[1:3]} en lugar de {partes_plantilla}")
                elif ole:
                    cg.comprobar(False, f"el gráfico no tiene MGDFile: {raiz}")
    finally:
        shutil.rmtree(salida, ignore_errors=True)
        for g in guardadas:
            shutil.rmtree(g, ignore_errors=True)
    for f in cg.fallos:
        print(f)
    return 1 if cg.fallos else 0


if __name__ == "__main__":
    sys.exit(main())
