#!/usr/bin/env python3
"""A symbol added as the manual tells, while the workstation runs, and then charted and quoted.

After the login it runs the data server's symbol editor from the application's `Bin/` folder as the
manual's "Añadir un símbolo" says (`livaro --editor --nuevo 010001ACX`): the new share's sheet opens
over the editor captioned with its code, gets a name and a description and is accepted; the editor
shows its row and is closed. The server has read the file again and made the share's sample data, so
"Insertar serie de precios" of 010001ACX opens a chart with bars, and "ACX" typed into a new quote
table fills its row with the name and the quotes.

    tools/escritorio/simbolos.py --programa build/app/orvantis --livaro build/livaro/app/livaro

Screenshots of every step and the programs' logs stay in the folder it prints (--carpeta).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

CODIGO = "010001ACX"
# In the sheet's first page (client coordinates): the "Nombre" and "Descripción" fields and "Aceptar".
NOMBRE = (268, 85)
DESCRIPCION = (268, 145)
ACEPTAR = (272, 279)
# Where the bars of the new chart lie (from the main window's corner), left of the price scale.
BARRAS = (40, 150, 700, 450)


class Simbolos(prueba.Prueba):
    def oscuros(self, x, y, an, al):
        """How many dark pixels (bars) a rectangle of the main window holds."""
        gx, gy, _, _ = self.d.geometria(self.principal)
        p = self.d.pixeles(gx + x, gy + y, an, al)
        return sum(1 for i in range(0, len(p) - 2, 3) if max(p[i:i + 3]) < 60)

    def anadir_simbolo(self):
        livaro = os.path.join(self.appdir, "Bin", "livaro")
        editor = self.d.lanzar([livaro, "--editor", "--nuevo", CODIGO], env=self.entorno,
                               salida=os.path.join(self.carpeta, "editor.log"))
        # The sheet opens once the editor's window shows: the window that stays is the one to use.
        self.d.esperar_ventana(rf"^{CODIGO}$", 30)
        time.sleep(2)
        hoja = self.d.esperar_ventana(rf"^{CODIGO}$", 10)
        ventana = self.d.esperar_ventana(r"^Livaro - Editor de símbolos$", 10)
        self.foto("hoja-nueva")
        self.d.comprobar_encima(hoja, ventana)
        self.d.activar(hoja)
        self.d.clic_en(hoja, *NOMBRE)
        self.d.teclas("ctrl+a")
        self.d.escribir("Acerinox")
        self.d.clic_en(hoja, *DESCRIPCION)
        self.d.escribir("Acerinox, S.A.")
        self.foto("hoja-rellena")
        self.d.clic_en(hoja, *ACEPTAR)
        self.d.esperar_cierre(hoja)
        time.sleep(1)
        self.foto("editor-con-el-simbolo")
        with open(os.path.join(self.appdir, "Datos", "General", "Simbolos.dat"), "rb") as f:
            datos = f.read()
        if CODIGO.encode() not in datos or b"Acerinox, S.A." not in datos:
            raise Fallo("«Aceptar» en la ficha del símbolo nuevo no lo guarda en Simbolos.dat")
        self.d.activar(ventana)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: editor.poll() is not None, 15, "el editor de símbolos no termina")
        if editor.returncode != 0:
            raise Fallo(f"el editor de símbolos termina con el código {editor.returncode}")
        # The server read the file again at the editor's word and made the share's sample data.
        registro = os.path.join(self.appdir, "Livaro", "Livaro.log")
        self.d.esperar(lambda: "datos de muestra generados para 1 símbolos" in open(registro, encoding="utf-8").read(),
                       20, "el servidor no prepara los datos del símbolo nuevo")

    def grafico_del_simbolo(self):
        antes = self.d.titulo(self.principal)
        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        caja = self.caja(r"^Insertar serie de precios$", "serie")
        self.d.activar(caja)
        self.d.escribir(CODIGO)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: self.d.titulo(self.principal) != antes and not self.d.buscar(r"^Orvantis$"), 20,
                       "no se abre el gráfico del símbolo nuevo")
        time.sleep(3)
        self.foto("grafico")
        otras = [t for w, t in self.d.ventanas() if w != self.principal]
        if otras:
            raise Fallo(f"el gráfico del símbolo nuevo abre además: {otras}")
        if self.oscuros(*BARRAS) < 300:
            raise Fallo("el gráfico del símbolo nuevo no muestra barras")

    def tabla_del_simbolo(self):
        self.crear_tabla()
        x, y, _, _ = self.d.geometria(self.principal)
        fila = (x + prueba.TABLA_CELDA[0], y + prueba.TABLA_CELDA[1])
        self.teclear_en_celda(*fila, "ACX")
        time.sleep(3)
        ruta = self.foto("tabla")
        otras = [t for w, t in self.d.ventanas() if w != self.principal]
        if otras:
            raise Fallo(f"«ACX» tecleado en la tabla abre una ventana: {otras}")
        if ruta and self.colores(ruta, fila[0] + 30, fila[1] - 6, 110, 12) < 4:  # its name
            raise Fallo("la fila de la tabla no muestra el símbolo nuevo")
        if ruta and self.colores(ruta, fila[0] + 150, fila[1] - 6, 300, 12) < 4:  # its quotes
            raise Fallo("la fila de la tabla no muestra las cotizaciones del símbolo nuevo")

    CASOS = ["anadir_simbolo", "grafico_del_simbolo", "tabla_del_simbolo"]


if __name__ == "__main__":
    sys.exit(prueba.main(Simbolos, __doc__))
