#!/usr/bin/env python3
"""Grids where the user clicks and types: a quote table's search into the row right-clicked, and a
time typed into the session grid of the symbol editor's sheet.

After the login it makes a new quote table, types SAN into its first row and, with that row still
the current one, right-clicks the third row's code cell, chooses "Buscar Símbolo ...", searches the
code ITX and takes the first answer: the third row must show it and the first row keep SAN (the
codes are read back with the table's own "Copiar" on the three rows selected). Then it starts the
data server's symbol editor, opens a symbol's sheet, goes to "Sesiones", double-clicks the closing
time of the first period and types 17:45 over it: Return must end that edit and leave the sheet
open, a second Return is the sheet's "Aceptar", and the sheet opened again shows 17:45.

    tools/escritorio/rejilla.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# A new table's first code cell, from the main window's corner, when the table is the first window
# of the session, and the height of its rows.
CELDA_TABLA = (96, 150)
ALTO_FILA = 15
# A symbol's row in the symbol editor's grid, from the editor window's corner (the first row).
FILA_EDITOR = (184, 92)
# In the sheet's "Sesiones" page, from the sheet's corner: the weekday and the closing time of the
# first period.
DIA = (35, 73)
CIERRE = (164, 73)


class Rejilla(prueba.Prueba):
    CASOS = ["busqueda_en_fila_vacia", "hora_de_sesion"]

    # ---- the quote table

    def celda(self, fila):
        x, y, _, _ = self.d.geometria(self.principal)
        return x + CELDA_TABLA[0], y + CELDA_TABLA[1] + fila * ALTO_FILA

    def portapapeles(self):
        if not shutil.which("xclip"):
            raise Fallo("falta xclip, que lee el portapapeles (tools/escritorio/packages.txt)")
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.d.env, capture_output=True,
                           text=True, timeout=10)
        return r.stdout

    def codigos(self, filas):
        """The code cells of the first rows as the table's "Copiar" gives them: a click on the first,
        Shift and a click on the last, and "Copiar" from the menu of a cell inside that selection
        (the right-click keeps a selection it falls in)."""
        self.d.clic(*self.celda(0))
        time.sleep(0.5)
        self.d._x("xdotool", "keydown", "shift")
        self.d.clic(*self.celda(filas - 1))
        self.d._x("xdotool", "keyup", "shift")
        time.sleep(0.5)
        self.d.clic(*self.celda(1), 3)
        time.sleep(1.5)
        self.foto("menu-para-copiar")
        self.d.teclas("Down", "Down", "Return")  # "Copiar", after "Buscar Símbolo ..."
        time.sleep(1)
        return [linea.strip() for linea in self.portapapeles().replace("\r", "").split("\n")][:filas]

    def busqueda_en_fila_vacia(self):
        self.crear_tabla()
        self.foto("tabla-nueva")
        self.teclear_en_celda(*self.celda(0), "SAN")
        time.sleep(2)
        self.foto("tabla-con-san")
        if self.codigos(3) != ["SAN", "", ""]:
            raise Fallo(f"la tabla no muestra SAN en su primera fila: {self.codigos(3)}")
        # The first row is the current one; the right-click goes to the third.
        self.d.clic(*self.celda(0))
        time.sleep(0.5)
        caja, punto = self.buscar_simbolos_desde(*self.celda(2))
        self.buscar_en_dialogo(punto, 22, "ITX")  # by "Código"
        self.foto("buscar-itx")
        # The first answer's check box: the grid lies one pixel inside its frame, below its headings.
        self.d.clic(punto(7, 98)[0] + 10, punto(7, 98)[1] + 1 + 20 + 8)
        time.sleep(1)
        self.foto("itx-elegido")
        self.d.clic(*punto(236, 250))  # "Aceptar"
        self.d.esperar_cierre(caja)
        time.sleep(2)
        self.foto("tabla-con-itx")
        codigos = self.codigos(3)
        if codigos[0] != "SAN":
            raise Fallo(f"el símbolo elegido sustituye al de la fila que no se pulsó: {codigos}")
        if codigos != ["SAN", "", "ITX"]:
            raise Fallo(f"el símbolo elegido no llega a la fila pulsada: {codigos}")

    # ---- the symbol editor's session grid

    def hoja_sesiones(self, ventana, que):
        """The sheet of the editor's first symbol, on its "Sesiones" page."""
        antes = self.d.apiladas()
        self.d.doble_clic_en(ventana, *FILA_EDITOR)
        hoja = self.d.esperar(lambda: [w for w in self.d.apiladas() if w not in antes and self.d.visible(w)],
                              10, "el editor no abre la hoja del símbolo")[0]
        time.sleep(0.5)
        self.d.activar(hoja)
        self.d.teclas("ctrl+Tab", "ctrl+Tab")
        time.sleep(0.8)
        self.foto(que)
        return hoja

    def fila_actual(self, hoja, interior):
        """The pixels of the closing time once the first row is the current one (its row shows
        highlighted, as it does while its time is edited): a click on its weekday, which edits
        nothing."""
        self.d.clic_en(hoja, *DIA)
        time.sleep(0.5)
        return self.d.pixeles(*interior)

    def hora_de_sesion(self):
        editor = self.d.lanzar([os.path.abspath(self.args.livaro), "--editor", "--dir", self.appdir],
                               env=self.entorno, salida=os.path.join(self.carpeta, "editor.log"))
        ventana = self.d.esperar_ventana(r"ditor", 30)
        time.sleep(2)
        hoja = self.hoja_sesiones(ventana, "hoja-sesiones")
        hx, hy, _, _ = self.d.geometria(hoja)
        celda = (hx + CIERRE[0], hy + CIERRE[1])
        interior = (celda[0] - 12, celda[1] - 5, 24, 10)  # its text, inside the current cell's frame
        antes = self.fila_actual(hoja, interior)
        self.d.doble_clic_en(hoja, *CIERRE)
        time.sleep(0.5)
        self.d.escribir("17:45")
        self.foto("hora-tecleada")
        self.d.teclas("Return")
        time.sleep(1)
        self.foto("tras-return")
        if hoja not in self.d.apiladas() or not self.d.visible(hoja):
            raise Fallo("Return en la rejilla de sesiones cierra la hoja del símbolo")
        tecleada = self.d.pixeles(*interior)
        self.foto("hora-guardada-en-su-celda")
        if tecleada == antes:
            raise Fallo("la hora tecleada no se ve en su celda tras Return")
        self.d.teclas("Return")  # now the sheet's "Aceptar"
        self.d.esperar_cierre(hoja)
        hoja = self.hoja_sesiones(ventana, "hoja-de-nuevo")
        guardada = self.fila_actual(hoja, interior)
        self.foto("hoja-de-nuevo-fila")
        if guardada != tecleada:
            raise Fallo("la hoja abierta de nuevo no muestra la hora tecleada")
        self.d.activar(hoja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(hoja)
        self.d.activar(ventana)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: editor.poll() is not None, 15, "el editor de símbolos no termina")


if __name__ == "__main__":
    sys.exit(prueba.main(Rejilla, __doc__))
