#!/usr/bin/env python3
"""Drawing on a chart as a user draws: the parallel lines, an overlaid chart and "Limpiar pantalla".

"Paralelas": once the first line is dragged out, the parallel follows the pointer beside it before
the third click, and the click leaves two lines. "Superponer  Gráfico" asked over the prices of the
index puts a second symbol over them, not in a pane of its own, both filling the pane. "Fuerza
relativa comparada" on the index alone does not compare the index with itself: "Aceptar" asks for the
symbol to compare with, whose series then joins the prices. "Limpiar
pantalla" with a trend line whose price alert is on asks first: "No" keeps the line, "Sí" clears it.
A pair of parallels with its alert on and a resistance fan with an alert on one of its lines go with
"Limpiar pantalla" too, and the program goes on.

    tools/escritorio/dibujo.py --programa build/app/orvantis --livaro build/livaro/app/livaro

Screenshots of every step and the programs' logs stay in the folder it prints (--carpeta).
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# "Ajustes" in the menu bar of a maximized chart (its items "Limpiar &pantalla" and "&Pegar" share
# the p: the first press chooses the first).
GRAFICO = 280


class Dibujo(prueba.Prueba):
    # ---- pictures

    def rgb(self, ruta):
        """A screenshot's pixels as raw RGB bytes, and its width."""
        ancho = int(subprocess.run(["identify", "-format", "%w", ruta], capture_output=True, text=True,
                                   check=True).stdout)
        datos = subprocess.run(["convert", ruta, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return datos, ancho

    def marcados(self, antes, ahora, a, b):
        """How many points of the inner three fifths of the segment a-b (screen coordinates) differ,
        within a pixel above or below, between two screenshots."""
        (da, ancho), (db, _) = self.rgb(antes), self.rgb(ahora)
        n = 0
        for i in range(20, 81):
            x = a[0] + (b[0] - a[0]) * i // 100
            y = a[1] + (b[1] - a[1]) * i // 100
            n += any(da[3 * ((y + dy) * ancho + x):3 * ((y + dy) * ancho + x) + 3]
                     != db[3 * ((y + dy) * ancho + x):3 * ((y + dy) * ancho + x) + 3] for dy in (-1, 0, 1))
        return n

    def barras(self, ruta, x0, y0, x1, y1):
        """The pixels of bars (black, or grey while their series is selected) in a rectangle of a
        screenshot: darker than the grid."""
        datos, ancho = self.rgb(ruta)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if max(datos[3 * (y * ancho + x):3 * (y * ancho + x) + 3]) < 190)

    def puntero_fuera(self):
        """The pointer on the status bar, away from every chart."""
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + an // 2, y + al - 8)

    def menu_contexto(self, x, y, *teclas):
        """The chart's context menu at a point, and an item chosen with keys."""
        self.d.clic(x, y, 3)
        time.sleep(0.6)
        self.d.teclas(*teclas)
        time.sleep(0.4)

    def grafico(self, codigo):
        """A daily chart of a symbol, maximized."""
        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        caja = self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir(codigo)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        time.sleep(1.5)
        try:
            self.maximizar_activa()
        except Fallo:
            pass  # it opened maximized, as the chart before it was
        self.puntero_fuera()
        time.sleep(1.5)

    # ---- the cases

    def paralelas(self):
        """The tool "Paralelas" from the chart's menu: the first line dragged out stays on the screen;
        then, before any further click, the parallel follows the pointer beside it (never where the
        pointer was before); the third click leaves both lines."""
        self.grafico("010001SAN")
        x, y, an, al = self.d.geometria(self.principal)
        antes = self.foto("grafico")
        self.menu_contexto(x + an // 3, y + al // 3, "d", "l", "p")  # Dibujo > Líneas > Paralelas
        a, b = (x + 200, y + 300), (x + 600, y + 220)
        self.d.arrastrar(*a, *b)
        if self.marcados(antes, self.foto("primera-linea"), a, b) < 40:
            raise Fallo("la primera línea de «Paralelas» no se ve al soltarla")
        # The first line is y = a.y - (x - a.x) / 5: at x + 400 it lies at y + 260.
        previa = None
        for paso, k in enumerate((60, 100, 130)):
            self.d.mover(x + 400, y + 260 + k)
            time.sleep(0.8)  # the chart ticks meanwhile and paints under the band
            ruta = self.foto(f"paralela-sigue-{paso + 1}")
            if self.marcados(antes, ruta, a, b) < 40:
                raise Fallo("la primera línea de «Paralelas» desaparece mientras se busca la paralela")
            if self.marcados(antes, ruta, (a[0], a[1] + k), (b[0], b[1] + k)) < 40:
                raise Fallo(f"la paralela no sigue al puntero tras el segundo punto (a {k} píxeles de la primera)")
            if previa is not None and self.marcados(antes, ruta, (a[0], a[1] + previa), (b[0], b[1] + previa)) > 10:
                raise Fallo("la paralela deja su huella donde estaba el puntero antes")
            previa = k
        self.d.clic(x + 400, y + 390)
        time.sleep(1)
        self.puntero_fuera()
        time.sleep(1)
        final = self.foto("paralelas")
        for desplazamiento in (0, 130):
            if self.marcados(antes, final, (a[0], a[1] + desplazamiento), (b[0], b[1] + desplazamiento)) < 40:
                raise Fallo("el tercer clic de «Paralelas» no deja las dos líneas")

    def superponer(self):
        """A chart of the index; "Superponer  Gráfico" from its menu with SAN: SAN's bars join the
        index's over the whole height of the price pane (in its top and its bottom fifths), not in a
        pane of their own nor flat at the foot of the index's scale."""
        self.grafico("010001.IBEX")
        x, y, an, al = self.d.geometria(self.principal)
        antes = self.foto("indice")
        zona = (x + 10, y + 80, x + an - 160, y + al - 110)  # the price pane of the maximized chart
        alto = zona[3] - zona[1]
        arriba_antes = self.barras(antes, zona[0], zona[1], zona[2], zona[1] + alto // 5)
        abajo_antes = self.barras(antes, zona[0], zona[3] - alto // 5, zona[2], zona[3])
        # Insertar Indicador, estudio, Sistema, Insertar Gráfico en Hoja, Superponer  Gráfico.
        self.menu_contexto(x + an // 3, y + al // 3, "Down", "Down", "Down", "Down", "Down", "Return")
        self.caja(r"^Insertar serie de precios$", "superponer")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        time.sleep(2)
        self.puntero_fuera()
        time.sleep(1)
        despues = self.foto("superpuesto")
        arriba = self.barras(despues, zona[0], zona[1], zona[2], zona[1] + alto // 5)
        abajo = self.barras(despues, zona[0], zona[3] - alto // 5, zona[2], zona[3])
        # The second symbol's bars join the index's at the top and at the bottom of the same pane.
        if arriba < arriba_antes + 300 or abajo < abajo_antes + 300:
            raise Fallo(f"el gráfico superpuesto no se extiende sobre el panel de precios (píxeles de barras "
                        f"arriba {arriba_antes} antes y {arriba} después, abajo {abajo_antes} y {abajo})")
        if self.d.buscar(r"^Insertar serie de precios$"):
            raise Fallo("el diálogo de la serie sigue abierto")

    def alertas_del_menu(self, x, y, interruptores, titulo=None):
        """"Alertas > Establecer alertas sobre precios" from the context menu of the selected object
        at a point: on its "Alertas" page the first switches ticked ("Activar", "Cruce hacia Arriba",
        "Cruce hacia Abajo"), then "Aceptar". `titulo`: what the properties' title must read."""
        self.menu_contexto(x, y, "a", "Return")
        editor = self.d.esperar_ventana(r"^Propiedades del Objeto", 10)
        if titulo and not re.fullmatch(titulo, self.d.titulo(editor)):
            raise Fallo(f"las propiedades del dibujo no lo nombran: «{self.d.titulo(editor)}»")
        time.sleep(0.5)
        self.d.activar(editor)
        for _ in range(interruptores):
            self.d.teclas("Tab", "space")
        self.foto("alerta-activada")
        self.d.teclas("Return")  # "Aceptar"
        time.sleep(1)

    def segunda_fuente(self):
        """"Fuerza relativa comparada" on a chart of the index alone: "Aceptar" asks for the symbol to
        compare with ("Segunda Fuente de «Fuerza relativa comparada»") instead of comparing the index
        with itself; with SAN, SAN's bars join the index's and the comparison takes a pane of its own."""
        self.grafico("010001.IBEX")
        x, y, an, al = self.d.geometria(self.principal)
        zona = (x + 10, y + al - 300, x + an - 160, y + al - 110)  # the foot of the price pane
        antes = self.foto("indice-solo")
        self.d.activar(self.principal)
        self.d.teclas("alt+i")  # Insertar Indicador
        insertar = self.caja(r"^Insertar indicador$", "insertar-indicador")
        self.d.escribir("Fuerza")
        time.sleep(1)
        self.foto("fuerza-relativa-comparada")
        self.d.teclas("Return")  # "Aceptar"
        pregunta = self.caja(r"^Segunda Fuente de «Fuerza relativa comparada»$", "segunda-fuente", insertar)
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar_cierre(pregunta)
        self.d.esperar_cierre(insertar)
        time.sleep(2)
        self.puntero_fuera()
        time.sleep(1)
        despues = self.foto("comparada")
        if self.d.buscar(r"^Orvantis$"):
            raise Fallo("la comparación con SAN da un aviso")
        # The price pane gives its foot to the comparison's own pane: the foot no longer shows the
        # same bars.
        if self.barras(antes, *zona) == self.barras(despues, *zona):
            raise Fallo("la comparación no toma un panel propio")

    def limpiar_pantalla(self):
        """A trend line with its price alert on (its "Alertas" page, "Activar"): "Limpiar pantalla"
        asks first; "No" keeps the line, "Sí" clears it."""
        x, y, an, al = self.d.geometria(self.principal)
        self.menu_contexto(x + an // 3, y + al // 3, "d", "l", "Return")  # Dibujo > Líneas > Línea
        a, b = (x + 200, y + 700), (x + 700, y + 640)
        antes = self.foto("antes-de-la-linea")
        self.d.arrastrar(*a, *b)
        # The line just drawn is selected; it is named by its kind and its number in the chart, and
        # its properties say so.
        self.alertas_del_menu((a[0] + b[0]) // 2, (a[1] + b[1]) // 2, 1, r"Propiedades del Objeto Línea \d+")
        self.puntero_fuera()
        if self.marcados(antes, self.foto("linea-con-alerta"), a, b) < 40:
            raise Fallo("no se ve la línea con la alerta")
        for respuesta in ("No", "Sí"):
            self.menu(GRAFICO, "p", "Return")  # Ajustes > Limpiar pantalla
            caja = self.caja(r"^Orvantis$", f"limpiar-pregunta-{respuesta}")
            self.responder(caja, 1 if respuesta == "No" else 0)
            time.sleep(1)
            self.puntero_fuera()
            time.sleep(0.5)
            quedan = self.marcados(antes, self.foto(f"limpiar-{respuesta}"), a, b)
            if respuesta == "No" and quedan < 40:
                raise Fallo("«No» a la pregunta de «Limpiar pantalla» borra la línea con alerta")
            if respuesta == "Sí" and quedan > 5:
                raise Fallo("«Sí» a la pregunta de «Limpiar pantalla» deja la línea")

    def paralelas_y_angulos_con_alertas(self):
        """The case traders met on a daily chart of BBVA: a "Paralelas" with its alert on and an
        "Ángulos de resistencia" with an alert on its "Línea 3"; "Limpiar pantalla" asks, "Sí" clears
        both, and the program goes on: the chart clean, a new drawing placed on it."""
        self.grafico("010001BBVA")
        x, y, an, al = self.d.geometria(self.principal)
        antes = self.foto("bbva")
        # The parallels: the first line from a to b, the second 120 pixels below it.
        self.menu_contexto(x + an // 3, y + al // 3, "d", "l", "p")  # Dibujo > Líneas > Paralelas
        a, b = (x + 150, y + 300), (x + 550, y + 220)
        self.d.arrastrar(*a, *b)
        self.d.mover(x + 350, y + 380)
        time.sleep(0.5)
        self.d.clic(x + 350, y + 380)
        time.sleep(1)
        self.puntero_fuera()
        time.sleep(0.5)
        if self.marcados(antes, self.foto("paralelas"), (a[0], a[1] + 120), (b[0], b[1] + 120)) < 40:
            raise Fallo("«Paralelas» no deja la segunda línea")
        # The lower line selected, its alert on both ways.
        medio = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2 + 120)
        self.d.clic(*medio)
        time.sleep(0.5)
        self.alertas_del_menu(*medio, 3)
        # The fan from its vertex f0 to f1, its rectangle away from the parallels.
        self.menu_contexto(x + an // 3, y + al // 3, "d", "o", "Down", "Return")  # Objetos gráficos > Ángulos
        f0, f1 = (x + 700, y + 650), (x + 950, y + 450)
        self.d.arrastrar(*f0, *f1)
        time.sleep(1)
        # Its property pages (a double click on it), their "Alertas" page: a row of three switches
        # for each of its seven lines; the fourth row, "Alerta en Línea 3", all three on.
        self.d.doble_clic_en(self.principal, (f0[0] + f1[0]) // 2 - x, (f0[1] + f1[1]) // 2 - y)
        editor = self.d.esperar_ventana(r"^Propiedades del Objeto", 10)
        time.sleep(0.5)
        self.d.clic_en(editor, 222, 22)  # the "Alertas" page
        time.sleep(0.5)
        for interruptor in range(3):  # "Activar", "Cruce hacia Arriba", "Cruce hacia Abajo"
            self.d.clic_en(editor, 181, 322 + 21 * interruptor)
            time.sleep(0.3)
        self.foto("alerta-linea-3")
        self.d.teclas("Return")  # "Aceptar"
        self.d.esperar_cierre(editor)
        time.sleep(0.5)
        self.puntero_fuera()
        time.sleep(0.5)
        dibujado = self.foto("dibujos-con-alertas")
        # The two parallels, and two rays of the fan: the diagonal of its rectangle and the one through
        # the middle of its far side.
        lineas = [(a, b), ((a[0], a[1] + 120), (b[0], b[1] + 120)), (f0, f1), (f0, (f1[0], (f0[1] + f1[1]) // 2))]
        for p, q in lineas:
            if self.marcados(antes, dibujado, p, q) < 40:
                raise Fallo(f"no se ve un dibujo entre {p} y {q}")
        self.menu(GRAFICO, "p", "Return")  # Gráfico > Limpiar pantalla
        caja = self.caja(r"^Orvantis$", "limpiar-pregunta")
        self.responder(caja, 0)  # "Sí"
        time.sleep(1.5)
        if self.programa.poll() is not None:
            raise Fallo(f"el programa termina al limpiar la pantalla (código {self.programa.returncode})")
        self.puntero_fuera()
        time.sleep(0.5)
        limpio = self.foto("limpio")
        for p, q in lineas:
            if self.marcados(antes, limpio, p, q) > 5:
                raise Fallo(f"«Limpiar pantalla» deja un dibujo entre {p} y {q}")
        # The chart goes on: a new line is drawn on it.
        self.menu_contexto(x + an // 3, y + al // 3, "d", "l", "Return")  # Dibujo > Líneas > Línea
        self.d.arrastrar(*a, *b)
        time.sleep(1)
        self.puntero_fuera()
        if self.marcados(antes, self.foto("linea-nueva"), a, b) < 40:
            raise Fallo("tras limpiar la pantalla el gráfico no toma una línea nueva")

    CASOS = ["paralelas", "superponer", "limpiar_pantalla", "paralelas_y_angulos_con_alertas", "segunda_fuente"]


if __name__ == "__main__":
    sys.exit(prueba.main(Dibujo, __doc__))
