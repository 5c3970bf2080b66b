#!/usr/bin/env python3
"""The drawing tools of "Barra dibujar", full screen and the save question of a changed chart, driven
as a user drives them.

"Visualizar > Barras de tareas > Barra dibujar" shows the drawing bar; on a daily chart of SAN its first
button opens the pop-out of the line tools, "Línea" chosen there draws a line dragged over the
chart. Maximised, the chart goes full screen (Ctrl+F12) and back (Escape): the main window is where
it was, maximised, its status bar on the screen, and "Visualizar" still starts with "Barras de tareas".
Saved as a file of its own and switched to minutes, closing the chart asks whether to save it.

    tools/escritorio/pantalla.py --programa build/app/orvantis --livaro build/livaro/app/livaro

Screenshots of every step and the programs' logs stay in the folder it prints (--carpeta).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
import ventanas  # noqa: E402
from escritorio import Fallo  # noqa: E402
from ventanas import LISTA_COMPRESION  # noqa: E402

# Places in the main window (client coordinates): "Visualizar" in the menu bar while no chart is open and
# while one is.
VER_SIN_GRAFICO = 283
VER_CON_GRAFICO = 534
# The first drop-down button of "Barra dibujar" (the line tools), on the bars' second row.
LINEAS = (18, 70)
# "Línea", the first tool of the pop-out that opens below that button.
LINEA = (22, 92)
# Where a line is dragged over the daily chart, from its start to its end (the chart window's old
# bars, which no tick moves, away from its caption and its last bar).
TRAZO = (120, 300, 380, 450)


# The pictures and pointer helpers of the windows' session (recorte, diferencia, puntero_fuera).
class Pantalla(ventanas.Ventanas):
    def dibujo_desplegable(self):
        """"Barra dibujar" shown from "Visualizar"; on a chart its first button opens the line tools and
        "Línea" draws where the mouse drags."""
        self.menu(VER_SIN_GRAFICO, "Down", "Right")
        time.sleep(0.5)
        self.d.teclas(*(["Down"] * 5), "Return")  # "Barra &dibujar"
        time.sleep(1)
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        self.puntero_fuera()
        time.sleep(1.5)
        self.foto("barra-dibujar")
        x, y, _, _ = self.d.geometria(self.principal)
        caja = (TRAZO[0] - 10, TRAZO[1] - 10, TRAZO[2] - TRAZO[0] + 20, TRAZO[3] - TRAZO[1] + 20)
        antes = self.recorte(*caja)
        self.d.clic(x + LINEAS[0], y + LINEAS[1])
        time.sleep(1)
        self.foto("herramientas-de-lineas")
        # The pop-out opens below the button: "Línea" is its first tool.
        self.d.clic(x + LINEA[0], y + LINEA[1])
        time.sleep(0.8)
        self.d.arrastrar(x + TRAZO[0], y + TRAZO[1], x + TRAZO[2], y + TRAZO[3])
        self.puntero_fuera()
        time.sleep(1)
        self.foto("linea-dibujada")
        distintos = round(self.diferencia(antes, self.recorte(*caja)) * caja[2] * caja[3])
        largo = max(TRAZO[2] - TRAZO[0], TRAZO[3] - TRAZO[1])
        if distintos < largo // 2:
            raise Fallo(f"la «Línea» elegida en la barra de dibujo no dibuja nada sobre el gráfico ({distintos} "
                        f"píxeles cambian donde se arrastró)")

    def primera_de_ver(self, que):
        """The first item of "Visualizar" (its pixels), the menu opened and closed again."""
        self.menu(VER_CON_GRAFICO)
        time.sleep(0.6)
        self.foto(que)
        fila = self.recorte(VER_CON_GRAFICO - 10, 24, 200, 20)
        # The first Escape closes the menu and leaves its title selected on the bar, the second
        # leaves the bar, as on any desktop: until then the bar takes the keys.
        self.d.teclas("Escape")
        time.sleep(0.2)
        self.d.teclas("Escape")
        time.sleep(0.3)
        return fila

    def pantalla_completa(self):
        """The chart maximised goes full screen with Ctrl+F12 and back with Escape: the main window
        takes its place again (maximised, its status bar on the screen) and "Visualizar" still starts with
        "Barras de tareas"."""
        self.maximizar_activa()
        self.puntero_fuera()
        time.sleep(1)
        ver = self.primera_de_ver("ver-antes")
        lugar = self.d.geometria(self.principal)
        _, _, an, al = lugar
        estado = self.recorte(0, al - 20, 300, 20)  # "Preparado." on the status bar
        self.foto("maximizada")
        self.d.activar(self.principal)
        self.d.teclas("ctrl+F12")
        time.sleep(2)
        self.foto("pantalla-completa")
        if self.diferencia(estado, self.recorte(0, al - 20, 300, 20)) < 0.05:
            raise Fallo("«Pantalla completa» deja a la vista la barra de estado")
        self.d.teclas("Escape")
        time.sleep(3)  # the window manager maps the window again meanwhile
        self.puntero_fuera()
        time.sleep(0.5)
        self.foto("de-vuelta")
        ahora = self.d.geometria(self.principal)
        if ahora != lugar:
            raise Fallo(f"al salir de la pantalla completa la ventana principal queda en {ahora}, no en {lugar} "
                        "como estaba maximizada")
        if self.diferencia(estado, self.recorte(0, al - 20, 300, 20)) > 0.02:
            raise Fallo("al salir de la pantalla completa la barra de estado no está donde estaba")
        if self.diferencia(ver, self.primera_de_ver("ver-despues")) > 0.02:
            raise Fallo("al salir de la pantalla completa «Visualizar» ya no empieza por «Barras de tareas»")

    def minutos_pregunta(self):
        """The chart saved as a file of its own and switched to minutes: closing it asks whether to
        save the change ("No")."""
        self.menu(30, "u")  # Archivo > Guardar como...
        self.guardar_como("guardar-como", "Dibujado.cgd", "Dibujado.cgd")
        self.d.esperar(lambda: "Dibujado" in self.d.titulo(self.principal), 10, "el gráfico no toma el nombre guardado")
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + LISTA_COMPRESION[0] + 30, y + LISTA_COMPRESION[1] + 6)
        time.sleep(0.6)
        self.d.teclas("Up", "Return")  # "Minutos"
        time.sleep(3)
        self.puntero_fuera()
        self.foto("minutos")
        self.menu(30, "c")  # Archivo > Cerrar
        try:
            pregunta = self.caja(r"^Orvantis$", "guardar-cambios")
        except Fallo:
            raise Fallo("al cerrar el gráfico pasado a minutos no se pregunta si guardar los cambios")
        self.responder(pregunta, 1)  # "No"
        self.d.esperar(lambda: "Dibujado" not in self.d.titulo(self.principal), 10, "el gráfico no se cierra")
        self.foto("cerrado")

    CASOS = ["dibujo_desplegable", "pantalla_completa", "minutos_pregunta"]


if __name__ == "__main__":
    sys.exit(prueba.main(Pantalla, __doc__))
