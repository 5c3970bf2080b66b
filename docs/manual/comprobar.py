#!/usr/bin/env python3
"""Checks the manual against its picture scripts.

Every picture a page shows (![...](img/NAME.png)) must be made by a script of guiones/ (a `shot`,
`menu` or `answer ... shot=` line) and be kept in img/; every picture a script makes must be shown
by some page; every link to another page must lead to a page that exists.
"""
import os
import re
import sys


def fotos_de_guion(ruta):
    hechas = set()
    with open(ruta, encoding="utf-8") as f:
        for linea in f:
            palabras = linea.split()
            if not palabras or palabras[0].startswith("#"):
                continue
            if palabras[0] == "shot" and len(palabras) > 1:
                hechas.add(palabras[1])
            elif palabras[0] == "menu" and palabras[-1].endswith(".png"):
                hechas.add(palabras[-1])
            hechas.update(m.group(1) for m in re.finditer(r"shot=(\S+\.png)", linea))
    return hechas


def main():
    carpeta = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    hechas = {}
    guiones = os.path.join(carpeta, "guiones")
    for nombre in sorted(os.listdir(guiones)):
        if nombre.endswith(".txt"):
            for foto in fotos_de_guion(os.path.join(guiones, nombre)):
                hechas.setdefault(foto, nombre)
    fallos = []
    mostradas = set()
    for nombre in sorted(os.listdir(carpeta)):
        if not nombre.endswith(".md"):
            continue
        with open(os.path.join(carpeta, nombre), encoding="utf-8") as f:
            texto = f.read()
        for foto in re.findall(r"!\[[^\]]*\]\(img/([^)]+)\)", texto):
            mostradas.add(foto)
            if foto not in hechas:
                fallos.append(f"{nombre}: ningún guion hace img/{foto}")
            if not os.path.isfile(os.path.join(carpeta, "img", foto)):
                fallos.append(f"{nombre}: falta img/{foto} (tools/manual.sh la hace)")
        for destino in re.findall(r"\]\(([0-9][^)#]*\.md)(?:#[^)]*)?\)", texto):
            if not os.path.isfile(os.path.join(carpeta, destino)):
                fallos.append(f"{nombre}: enlace a una página que no existe: {destino}")
    for foto, guion in sorted(hechas.items()):
        if foto not in mostradas:
            fallos.append(f"{guion}: ninguna página muestra {foto}")
    for fallo in fallos:
        print(fallo)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
