#!/usr/bin/env python3
"""The explorer and a user item that fails, on the desktop, as a trader meets them.

On a chart of SAN (whose first indicator dialog builds the sample projects, MiMedia among them) it
creates an explorer from "Gráficos > Crear Explorer": six symbols, a column of the user indicator
MiMedia and a condition on it; "Aceptar" must say what was made. "Insertar Explorer en Hoja" and a
drag draw its panel where the user dragged; "Elegir explorer" offers it; the panel lists the
symbols that meet the condition and follows the live ticks. Then a trading system that divides by
zero at bar 50, written in the editor and built: placed on the chart, one box names its project,
procedure and line and the chart's caption says in red that it failed; placed again, one box
again and one copy on the chart. Then a system that never ends: one "Calculando" window naming
it, and one click on "Detener" stops it. Last, the explorer's file opened from "Archivo > Abrir":
Enter in its dialog shows its results in a window of their own.

    tools/escritorio/explorador.py --programa build/app/orvantis --livaro build/livaro/app/livaro

Screenshots of every step and the programs' logs stay in the folder it prints (--carpeta).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# Where the menus lie in the main window's menu bar while a chart is open.
X_GRAFICOS = 90
X_INSERTAR = 183
X_PROGRAMACION = 477
X_VER = 534
SIMBOLOS = "SAN BBVA TEF ITX REP IBE"


class Explorador(prueba.Prueba):
    def __init__(self, args):
        super().__init__(args)
        self.panel = None  # the explorer panel's rectangle on the screen
        self.rojo_fallo = 0  # the red pixels a failure adds to the caption

    # ---- helpers

    def cerrar_caja(self, patron, que, duena=None):
        caja = self.caja(patron, que, duena)
        self.d.activar(caja)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)

    def proyecto_de_sistema(self, nombre, lineas):
        """A trading system from nothing: "Programación > Crear sistema con Visual Basic", the lines
        typed into its OnCalculateBar, the editor's Save and Make."""
        self.menu(X_PROGRAMACION, "Down", "Down", "Down", "Return")
        caja = self.caja(r"^Nuevo sistema$", "nuevo-sistema-" + nombre)
        self.d.activar(caja)
        self.d.escribir(nombre)
        self.d.teclas("Tab")
        self.d.teclas("ctrl+a")
        self.d.escribir(nombre)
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
        self.d.teclas("ctrl+Home")
        time.sleep(0.5)
        for _ in range(self.linea_with_app - 1):
            self.d.teclas("Down")
            time.sleep(0.15)
        self.d.teclas("End")
        for linea in lineas:
            self.d.teclas("Return")
            self.d.escribir(linea)
        self.foto("codigo-" + nombre)
        self.d.clic_en(editor, 60, 35)  # "Save" on the editor's tool bar
        ruta = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", nombre + ".vba")
        self.d.esperar(lambda: os.path.exists(ruta), 10, f"«Guardar» no escribe {ruta}")
        self.d.clic_en(editor, 18, 12)  # File
        time.sleep(0.4)
        self.d.teclas("k")  # Ma&ke...
        biblioteca = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", nombre.upper() + ".DLL")
        self.d.esperar(lambda: os.path.exists(biblioteca), 90, f"«Make» no construye {biblioteca}")
        self.d.activar(editor)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: not self.d.visible(editor) or editor not in self.d.apiladas(), 10,
                       "el editor no se cierra")

    def insertar_sistema(self, nombre, que):
        self.d.activar(self.principal)
        self.d.teclas("alt+s")
        caja = self.caja(r"^Insertar sistema$", que)
        self.d.activar(caja)
        self.d.escribir(nombre[:3])
        time.sleep(0.3)
        self.foto(que + "-lista")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 30)

    # ---- the cases

    def grafico(self):
        """A chart of SAN; its first indicator dialog builds the sample projects (MiMedia)."""
        self.grafico_con_indicador()
        self.maximizar_activa()

    def crear_explorer(self):
        """"Gráficos > Crear Explorer": a condition on the user indicator MiMedia; "Aceptar" says what
        it made and where."""
        self.menu(X_GRAFICOS, *(["Down"] * 7), "Return")
        caja = self.caja(r"^Nuevo explorer$", "nuevo-explorer")
        self.d.activar(caja)
        self.d.escribir("Cruces")
        self.d.teclas("Tab", "Tab")  # past the description
        self.d.escribir(SIMBOLOS)
        self.d.teclas("Tab", "Tab")  # past the market list, into the columns
        self.d.escribir("Media = MIMEDIA(10)")
        self.d.teclas("Tab", "Tab", "Tab")  # past the indicator list and its button
        self.d.escribir("Cierre > Media")
        self.foto("explorer-escrito")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 60)
        aviso = self.caja(r"^Orvantis$", "explorer-creado")
        self.d.activar(aviso)
        self.d.teclas("Return")
        self.d.esperar_cierre(aviso)
        for archivo in ("Cruces.plo", "Cruces.vba"):
            ruta = os.path.join(self.appdir, "Documentos", "Vba", "Exploradores", archivo)
            if not os.path.exists(ruta):
                raise Fallo(f"«Aceptar» no deja {ruta}")

    def insertar_explorer(self):
        """"Insertar Explorer en Hoja", a drag over the chart: the panel takes the rectangle, asks
        which explorer, and lists the symbols that meet the condition."""
        x, y, an, al = self.d.geometria(self.principal)
        desde = (x + an // 5, y + al // 4)
        hasta = (x + an // 5 + 620, y + al // 4 + 260)
        self.menu_insertar_explorer()
        self.d.arrastrar(*desde, *hasta)
        caja = self.caja(r"^Elegir explorer$", "elegir-explorer")
        self.d.activar(caja)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.panel = (desde[0], desde[1], hasta[0] - desde[0], hasta[1] - desde[1])
        time.sleep(8)
        self.foto("explorer-en-hoja")

    def menu_insertar_explorer(self):
        self.menu(X_INSERTAR, *(["Down"] * 8))
        self.foto("menu-insertar")
        self.d.teclas("Return")

    def rejilla(self):
        """The pixels of the panel's rows (below its headings)."""
        x, y, an, al = self.panel
        return self.d.pixeles(x + 40, y + 24, an - 60, al - 30)

    def explorer_sigue_los_ticks(self):
        """The panel lists some symbols (its rows hold text), and its cells change as the live ticks
        come."""
        antes = self.rejilla()
        oscuros = sum(1 for i in range(0, len(antes), 3) if antes[i] < 90 and antes[i + 1] < 90 and antes[i + 2] < 90)
        if oscuros < 100:
            raise Fallo("el explorer no lista ningún símbolo")
        self.d.esperar(lambda: self.rejilla() != antes, 60, "los valores del explorer no siguen los ticks")
        self.foto("explorer-tras-los-ticks")

    def caption_rojo(self, que):
        """The pure red pixels of the price pane's caption line (a failure is written there in red;
        the price at the mouse too, so the mouse stays put)."""
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + an - 300, y + al - 200)
        time.sleep(1)
        return self.pixeles_rojos(self.foto(que), x, y + 56, an, 22)

    def caja_sobre_el_editor(self, que):
        """The box of a run-time error: over the code editor, which shows the failing line."""
        editor = self.d.esperar_ventana(r"^Orvantis - Editor de código")
        self.cerrar_caja(r"^Orvantis$", que, editor)
        # The chart in front again, to read its caption.
        self.d.activar(self.principal)
        time.sleep(1)

    def sistema_que_divide(self):
        """A system that divides by zero at bar 50, placed on the chart: one box, over the code
        editor at the line, that names the project, the procedure and the line; the caption says in
        red that it failed."""
        self.proyecto_de_sistema("Divide", ["Dim x As Double", "If Bar = 50 Then x = 1 / (Bar - 50)"])
        antes = self.caption_rojo("antes-de-divide")
        self.insertar_sistema("Divide", "insertar-divide")
        self.caja_sobre_el_editor("divide-error")
        time.sleep(1)
        if self.d.buscar(r"^Orvantis$"):
            raise Fallo("el error de «Divide» sale en más de una caja")
        self.rojo_fallo = self.caption_rojo("divide-fallido") - antes
        if self.rojo_fallo < 150:
            raise Fallo(f"el título del gráfico no dice que «Divide» falló ({self.rojo_fallo} píxeles rojos más)")

    def sistema_otra_vez(self):
        """Placed again, it runs again (one box again) and the chart keeps one copy: one failure in
        the caption, not two."""
        antes = self.caption_rojo("antes-de-divide-otra-vez") - self.rojo_fallo
        self.insertar_sistema("Divide", "insertar-divide-otra-vez")
        self.caja_sobre_el_editor("divide-error-otra-vez")
        time.sleep(1)
        if self.d.buscar(r"^Orvantis$"):
            raise Fallo("el error de «Divide» sale en más de una caja")
        rojo = self.caption_rojo("divide-otra-vez") - antes
        if rojo > self.rojo_fallo * 1.5:
            raise Fallo(f"el gráfico tiene dos copias de «Divide» ({rojo} píxeles rojos, una daba {self.rojo_fallo})")
        self.menu(X_VER, "Down", "Down", "Return")  # Visualizar > Objetos gráficos
        time.sleep(1)
        self.foto("objetos-graficos")
        self.menu(X_VER, "Down", "Down", "Return")

    def sistema_sin_fin(self):
        """A system that never ends: after a while one "Calculando" window, and one click on
        "Detener" stops it."""
        self.proyecto_de_sistema("Bucle", ["Dim n As Long", "Do", "n = n + 1", "Loop"])
        self.insertar_sistema("Bucle", "insertar-bucle")
        caja = self.caja(r"^Orvantis$", "calculando")
        time.sleep(1)
        cajas = [w for w, t in self.d.ventanas() if t == "Orvantis"]
        if len(cajas) != 1:
            raise Fallo(f"{len(cajas)} ventanas «Calculando» a la vez")
        self.responder(caja, 0)  # "Detener", once
        time.sleep(3)
        if self.d.buscar(r"^Orvantis$"):
            self.foto("calculando-sigue")
            raise Fallo("un clic en «Detener» no para el sistema")
        self.foto("bucle-detenido")

    def abrir_plo(self):
        """The explorer's file opened from "Archivo > Abrir": its editing dialog offers "Ver
        resultados" first, and Enter opens its results in a chart window of their own."""
        titulo = self.d.titulo(self.principal)
        self.d.activar(self.principal)
        self.d.teclas("ctrl+o")
        caja = self.caja(r"^Abrir$", "abrir-plo")
        self.d.activar(caja)
        self.d.escribir(os.path.join(self.appdir, "Documentos", "Vba", "Exploradores", "Cruces.plo"))
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        dialogo = self.caja(r"^Modificar explorer$", "modificar-explorer")
        self.d.activar(dialogo)
        self.d.teclas("Return")
        self.d.esperar_cierre(dialogo, 60)
        self.d.esperar(lambda: self.d.titulo(self.principal) != titulo, 20,
                       "«Ver resultados» no abre ninguna ventana")
        time.sleep(8)
        x, y, an, al = self.d.geometria(self.principal)
        self.foto("resultados-en-ventana")
        datos = self.d.pixeles(x + 40, y + 110, an // 2, 120)
        oscuros = sum(1 for i in range(0, len(datos), 3) if datos[i] < 90 and datos[i + 1] < 90 and datos[i + 2] < 90)
        if oscuros < 100:
            raise Fallo("la ventana de resultados no muestra ninguno")

    CASOS = ["grafico", "crear_explorer", "insertar_explorer", "explorer_sigue_los_ticks", "sistema_que_divide",
             "sistema_otra_vez", "sistema_sin_fin", "abrir_plo"]


if __name__ == "__main__":
    sys.exit(prueba.main(Explorador, __doc__))
