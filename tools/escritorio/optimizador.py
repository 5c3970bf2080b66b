#!/usr/bin/env python3
"""The optimizer as a trader uses it: a crossover system written in the code editor, on a chart.

A new user writes a trading system in the editor ("Programación > Crear sistema con Visual Basic"):
buy when the close crosses above its simple average of Periodo bars (Periodo 20), sell below; builds
it, places it on a daily chart of SAN and reads its statistics ("Insertar > Estadística"). Then
"Insertar > Optimizar parámetros de un sistema": the dialog asks for Periodo's range, 5 to 50 by 5;
the panel lists 10 rows, the row of 20 with the figures of the chart's statistics. The best row
(the first shown) applied with a double click gives the system its Periodo, and the statistics
follow it. The chart is saved, closed and opened again: the panel is back with the same rows.

    tools/escritorio/optimizador.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# The class module of the crossover system, typed into the editor's template as a user types it:
# (line of the template to type after, texts). The template's lines, once the editor shows the
# parameters' section: 1 "'¡¡ Parameters", 2 "'Parameters !!", 3 "Option Explicit", 4 "Public APP
# As SysUserApp", 5 "Implements System", 6 "Public Sub System_OnInitCalculate()", 7 "With App", 8
# "End With", 9 "End Sub", 10 "Public Sub System_OnCalculateBar(ByVal Bar As Long)", 11 "With App".
CODIGO = [
    (1, ["Public Periodo As Long ' 20"]),
    (5, ["Private Media As Long"]),
    (7, ["Media = .GetIndicatorIdentifier(AvSimple, Data, Array(Periodo))"]),
    (11, ["Dim Ahora As Double, Antes As Double",
          "If Media < 1 Or Bar < 1 Then Exit Sub",
          "Ahora = .GetIndicatorValue(Media, 0)",
          "Antes = .GetIndicatorValue(Media, 1)",
          "If Ahora = NullValue Or Antes = NullValue Then Exit Sub",
          "If .Close(1) <= Antes And .Close(0) > Ahora Then .Buy AtMarket",
          "If .Close(1) >= Antes And .Close(0) < Ahora Then .Sell AtMarket"]),
]

# "Insertar" in the chart's menu bar, and its items "Optimizar parámetros de un sistema" and
# "Estadística" (how many places down, the separator not counted).
X_INSERTAR = 183
ABAJO_OPTIMIZAR = 9
ABAJO_ESTADISTICA = 10


class Optimizador(prueba.Prueba):

    def __init__(self, args):
        super().__init__(args)
        self.estadistica = {}
        self.filas = []

    def sistema_de_usuario(self):
        """"Programación > Crear sistema con Visual Basic", the code typed into the template, the
        editor's Save and Make."""
        self.menu(self.x_programacion, "Down", "Down", "Down", "Return")
        caja = self.caja(r"^Nuevo sistema$", "nuevo-sistema")
        self.d.activar(caja)
        self.d.escribir("Cruce")
        self.d.teclas("Tab")
        self.d.teclas("ctrl+a")
        self.d.escribir("Cruce")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        editor = self.d.esperar_ventana(r"Editor de c.digo", 20)
        time.sleep(1)
        self.d.activar(editor)
        ex, ey, ean, eal = self.d.geometria(editor)
        posicion = lambda: self.d.pixeles(ex + ean - 225, ey + eal - 22, 128, 16)  # noqa: E731
        antes = posicion()
        self.d.clic_en(editor, 600, 240)
        self.d.esperar(lambda: posicion() != antes, 30, "el editor no pone el cursor donde se pulsa")
        time.sleep(0.5)
        self.foto("plantilla-del-sistema")
        # From the last place to the first, so that the lines above keep their numbers.
        for linea, textos in reversed(CODIGO):
            self.d.teclas("ctrl+Home")
            time.sleep(0.3)
            for _ in range(linea - 1):
                self.d.teclas("Down")
                time.sleep(0.1)
            for texto in textos:
                self.d.teclas("End", "Return")
                self.d.escribir(texto)
            time.sleep(0.3)
        self.d.teclas("ctrl+Home")
        self.foto("codigo-del-sistema")
        self.d.clic_en(editor, 60, 35)  # "Save Cruce" on the editor's tool bar
        ruta = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "Cruce.vba")
        self.d.esperar(lambda: os.path.exists(ruta), 10, f"«Guardar» no escribe {ruta}")
        self.d.clic_en(editor, 18, 12)  # File
        time.sleep(0.4)
        self.d.teclas("k")  # Ma&ke...
        biblioteca = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "CRUCE.DLL")
        self.d.esperar(lambda: os.path.exists(biblioteca), 90, f"«Make» no construye {biblioteca}")
        self.foto("sistema-construido")
        self.d.activar(editor)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: not self.d.visible(editor) or editor not in self.d.apiladas(), 10,
                       "el editor no se cierra")

    def grafico_con_sistema(self):
        """A daily chart of SAN, maximised, with the system from "Insertar Sistema" (its name typed)."""
        self.d.teclas("alt+g")
        caja = self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        time.sleep(1)
        self.maximizar_activa()
        self.d.teclas("alt+s")
        caja = self.caja(r"^Insertar sistema$", "insertar-sistema")
        self.d.activar(caja)
        self.d.escribir("Cru")
        time.sleep(0.3)
        self.foto("lista-con-el-sistema")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 30)
        time.sleep(2)
        self.foto("grafico-con-sistema")

    def insertar(self, abajo):
        """"Insertar" of the chart's menu bar, its item `abajo` places down."""
        self.menu(X_INSERTAR, *["Down"] * abajo, "Return")

    def leer_estadistica(self, que):
        """"Insertar > Estadística": the system's report (the general page it writes, in
        Datos/Estadistica under the system's name), as {concept: value}; the window is closed again."""
        carpeta = os.path.join(self.appdir, "Datos", "Estadistica")
        antes = time.time() - 1
        grafico = self.d.titulo(self.principal)
        self.insertar(ABAJO_ESTADISTICA)
        filas = {}

        def escrita():
            nonlocal filas
            if not os.path.isdir(carpeta):
                return False
            for nombre in os.listdir(carpeta):
                ruta = os.path.join(carpeta, nombre)
                if nombre.endswith("_Gral.htm") and os.path.getmtime(ruta) >= antes:
                    with open(ruta, encoding="cp1252") as f:
                        filas = dict(re.findall(r"<td> (.*?) </td><td class=Cuerpo1> (.*?) </td>", f.read()))
            return "Número de negocios" in filas
        self.d.esperar(escrita, 20, "la estadística del sistema no escribe su página")
        time.sleep(1.5)
        self.foto(que)
        # The statistics window's close box, at the right end of the menu bar (it is maximised).
        x, y, an, _ = self.d.geometria(self.principal)
        self.d.clic(x + an - 12, y + 12)
        self.d.esperar(lambda: self.d.titulo(self.principal) == grafico, 10,
                       "la ventana de la estadística no se cierra")
        time.sleep(0.5)
        return filas

    def estadistica_del_grafico(self):
        self.estadistica = self.leer_estadistica("estadistica")
        if int(self.estadistica["Número de negocios"]) < 5:
            raise Fallo(f"la estadística del sistema no cuenta negocios: {self.estadistica}")

    def filas_en_pantalla(self):
        """How many rows the maximised optimizer's grid shows: text in the first column, row by row."""
        x, y, _, _ = self.d.geometria(self.principal)
        datos = self.d.pixeles(x + GRID[0], y + GRID[1], 60, ALTO_FILA * 12)
        filas = 0
        for f in range(12):
            franja = datos[f * ALTO_FILA * 60 * 3:(f + 1) * ALTO_FILA * 60 * 3]
            if not any(franja[i] < 90 and franja[i + 1] < 90 and franja[i + 2] < 90 for i in range(0, len(franja), 3)):
                break
            filas += 1
        return filas

    def optimizar(self):
        """"Insertar > Optimizar parámetros de un sistema": the range of Periodo typed, 5 to 50 by 5
        (the dialog offers 10 to 40 by 1 at first, around the declared 20); 10 rows."""
        self.insertar(ABAJO_OPTIMIZAR)
        caja = self.caja(r"^Rangos de optimización$", "rangos")
        self.d.activar(caja)
        self.d.escribir("5")  # "Desde" has the keyboard, its text selected
        self.d.teclas("Tab")
        self.d.escribir("50")
        self.d.teclas("Tab")
        self.d.escribir("5")
        time.sleep(0.3)
        self.foto("rangos-escritos")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: self.filas_en_pantalla() == 10, 180, "el optimizador no lista 10 filas")
        time.sleep(1)
        self.foto("optimizado")

    def guardar(self, que, nombre):
        """"Archivo > Guardar como" with a name; the optimizer's rows as the chart file holds them."""
        self.menu(30, "u")
        ruta = self.guardar_como(que, nombre, nombre)
        time.sleep(1)
        return filas_del_archivo(ruta)

    def filas_del_grafico(self):
        """The rows saved with the chart: ten, one a Periodo of 5 to 50, the row of 20 with the
        figures of the system's statistics on the chart."""
        self.filas = self.guardar("guardar-optimizado", "Optimizado.cgd")
        periodos = sorted(int(f[0]) for f in self.filas)
        if periodos != list(range(5, 55, 5)):
            raise Fallo(f"las filas guardadas no son las de 5 a 50 de 5 en 5: {self.filas}")
        veinte = next(f for f in self.filas if f[0] == "20")
        esperado = [self.estadistica[c] for c in CONCEPTOS]
        if [veinte[i] for i in COLUMNAS] != esperado:
            raise Fallo(f"la fila de 20 ({veinte}) no es la estadística del gráfico ({esperado})")
        netos = [float(f[3].replace(".", "").replace(",", ".")) for f in self.filas]
        self.mejor = self.filas[netos.index(max(netos))]

    def aplicar_la_mejor(self):
        """A click selects the panel and the first row (the best); a double click gives the system
        its Periodo, and the statistics follow it. The second row's menu offers the same."""
        x, y, _, _ = self.d.geometria(self.principal)
        fila = (x + GRID[0] + 20, y + GRID[1] + ALTO_FILA // 2)
        self.d.clic(*fila)
        time.sleep(0.5)
        self.d.doble_clic_en(self.principal, fila[0] - x, fila[1] - y)
        time.sleep(3)
        self.foto("mejor-aplicada")
        # The same command in the row's menu (a right click): the menu is there; Escape leaves it.
        self.d.clic(fila[0], fila[1] + ALTO_FILA, boton=3)
        time.sleep(1)
        self.foto("menu-de-la-fila")
        self.d.teclas("Escape")
        time.sleep(0.5)
        estadistica = self.leer_estadistica("estadistica-de-la-mejor")
        esperado = [estadistica[c] for c in CONCEPTOS]
        if [self.mejor[i] for i in COLUMNAS] != esperado:
            raise Fallo(f"el sistema con la mejor fila ({self.mejor}) no da sus cifras: {esperado}")

    def reabrir(self):
        """The chart saved with the system's new Periodo, closed and opened again: the panel shows
        its ten rows, and the chart saved again holds them."""
        self.guardar("guardar-aplicado", "Aplicado.cgd")
        self.menu(30, "c")  # Archivo > Cerrar
        time.sleep(1)
        if self.d.buscar(r"^Orvantis$"):
            raise Fallo("cerrar el gráfico recién guardado pregunta si se guardan los cambios")
        self.d.esperar(lambda: "Aplicado" not in self.d.titulo(self.principal), 10, "el gráfico no se cierra")
        self.d.activar(self.principal)
        self.d.teclas("ctrl+o")
        caja = self.caja(r"^Abrir$", "abrir")
        self.d.activar(caja)
        self.d.escribir(os.path.join(self.appdir, "Documentos", "Graficos", "Aplicado.cgd"))
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "Aplicado" in self.d.titulo(self.principal), 20, "el gráfico guardado no se abre")
        time.sleep(1)
        self.maximizar_activa()
        self.d.esperar(lambda: self.filas_en_pantalla() == 10, 30, "el panel reabierto no muestra sus 10 filas")
        time.sleep(1)
        self.foto("reabierto")
        otra = self.guardar("guardar-reabierto", "Reabierto.cgd")
        if sorted(otra) != sorted(self.filas):
            raise Fallo(f"las filas del gráfico reabierto ({otra}) no son las guardadas ({self.filas})")

    CASOS = ["sistema_de_usuario", "grafico_con_sistema", "estadistica_del_grafico", "optimizar",
             "filas_del_grafico", "aplicar_la_mejor", "reabrir"]


def filas_del_archivo(ruta):
    """The optimizer's rows in a chart file (a compound file read with the system's olefile): the
    stream of its "Files" storage that holds results, each row as its texts."""
    codigo = ("import base64, olefile, sys\n"
              "with olefile.OleFileIO(sys.argv[1]) as o:\n"
              "    for e in o.listdir(streams=True, storages=False):\n"
              "        print('/'.join(e), base64.b64encode(o.openstream(e).read()).decode())\n")
    salida = subprocess.run(["/usr/bin/python3", "-c", codigo, ruta], capture_output=True, text=True, check=True).stdout
    for linea in salida.splitlines():
        nombre, datos = linea.split(" ", 1)
        datos = __import__("base64").b64decode(datos)
        if nombre.startswith("Files/") and datos[:4] == struct.pack("<i", -3402):
            return Resultados(datos).filas()
    raise Fallo(f"{ruta} no guarda los resultados del optimizador")


class Resultados:
    """The optimizer's results bytes: the mark, the grid's layout block, the ranges, the order and
    the rows (what platform/systemsengine/optimizador.h says of them)."""

    def __init__(self, datos):
        self.d, self.p = datos, 0

    def i32(self):
        self.p += 4
        return struct.unpack_from("<i", self.d, self.p - 4)[0]

    def saltar(self, n):
        self.p += n

    def texto(self):
        n = self.d[self.p]
        self.p += 1
        if n == 0xFF:
            n = struct.unpack_from("<H", self.d, self.p)[0]
            self.p += 2
        t = self.d[self.p:self.p + n].decode("cp1252")
        self.p += n
        return t

    def filas(self):
        if self.i32() != -3402 or self.i32() != -101:
            raise Fallo("los resultados no empiezan como deben")
        columnas = self.i32()
        self.saltar(5 * 4 + 6 * 4 + 3 * 60 + 2 * 4)
        self.texto()
        for _ in range(columnas):
            self.saltar(4)
            self.texto()
            self.saltar(4 + 8 + 4 + 8)
            self.texto()
        for _ in range(self.i32()):
            self.texto()
            self.saltar(24)
        self.saltar(8)
        filas, columnas = self.i32(), self.i32()
        r = []
        for _ in range(filas):
            self.saltar(4)
            r.append([self.texto() for _ in range(columnas)])
        return r


# The statistics' concepts that the optimizer's columns show, and those columns.
CONCEPTOS = ["Número de negocios", "Beneficio neto (importe)", "Beneficio bruto (importe)", "Pérdida bruta (importe)",
             "Máxima caída (importe)"]
COLUMNAS = [1, 3, 4, 5, 6]
# Where the maximised optimizer's grid has its first row's first cell (from the main window's
# corner), and a row's height.
GRID = (36, 94)
ALTO_FILA = 20


if __name__ == "__main__":
    sys.exit(prueba.main(Optimizador, __doc__))
