#!/usr/bin/env python3
"""The main window's menus, bars and windows and a chart's tool-bar list, caption and bars, driven as a
user drives them.

"Visualizar > Barras de tareas" is still there after a bar was toggled twice from it; a daily chart saved,
turned to minutes (so that minutes are the compression charts start from) and opened again shows
"Días" in the tool bar's compression list before anything is clicked; its caption shows the value at
the pointer ("P", in red) only while the pointer is over the chart and follows the last bar once it
has left; switched to weeks, its bars fill the pane; maximized, the bell shows the alerts centre and
a second press hides it for good; its second sheet, shown for the first time, shows "Semanas"; its
restore and close buttons stand on the menu bar while it is maximized and only then; its print
preview opens inside the screen; "Acerca de" shows "Cerrar" whole, and a click on it closes the box.
Last, the symbol editor's sheet of a symbol keeps its size when the desktop is asked to resize it.

    tools/escritorio/ventanas.py --programa build/app/orvantis --livaro build/livaro/app/livaro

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

# Places in the main window (client coordinates): "Visualizar" in the menu bar while no chart is open, the
# text of the compression list and the bell of the main tool bar.
VER = 283
LISTA_COMPRESION = (68, 32, 54, 14)
CAMPANA = (612, 40)
# The tab of a maximized chart's second sheet, from the client area's bottom-left corner.
HOJA_2 = (127, -34)


class Ventanas(prueba.Prueba):
    # ---- pictures

    def rgb(self, ruta):
        """A screenshot's pixels as raw RGB bytes, and its width."""
        ancho = int(subprocess.run(["identify", "-format", "%w", ruta], capture_output=True, text=True,
                                   check=True).stdout)
        datos = subprocess.run(["convert", ruta, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return datos, ancho

    def recorte(self, x, y, an, al):
        """The pixels of a rectangle of the main window's client area."""
        gx, gy, _, _ = self.d.geometria(self.principal)
        return self.d.pixeles(gx + x, gy + y, an, al)

    @staticmethod
    def oscuros(pixeles):
        """How many dark pixels (bars, texts) a picture holds."""
        return sum(1 for i in range(0, len(pixeles) - 2, 3) if max(pixeles[i:i + 3]) < 60)

    @staticmethod
    def diferencia(a, b):
        """The share of pixels that differ between two pictures of one rectangle."""
        n = min(len(a), len(b)) // 3
        distintos = sum(1 for i in range(n) if a[3 * i:3 * i + 3] != b[3 * i:3 * i + 3])
        return distintos / max(1, n)

    def pane_del_grafico(self, ruta):
        """The price pane of the only chart on the screen: the column of the line between its bars and
        its price scale (the longest dark vertical run), where that line starts and ends, and the
        first and last columns of its bars in the upper half (the price pane)."""
        datos, ancho = self.rgb(ruta)
        alto = len(datos) // (3 * ancho)
        oscuro = lambda x, y: max(datos[3 * (y * ancho + x):3 * (y * ancho + x) + 3]) < 60  # noqa: E731
        mejor, separador = 0, -1
        for x in range(ancho):
            racha = actual = 0
            for y in range(60, alto - 30):
                actual = actual + 1 if oscuro(x, y) else 0
                racha = max(racha, actual)
            if racha > mejor:
                mejor, separador = racha, x
        if mejor < 200:
            raise Fallo("no se encuentra el panel del gráfico en la pantalla")
        filas = [y for y in range(60, alto - 30) if oscuro(separador, y)]
        arriba, abajo = filas[0], filas[-1]
        banda = range(arriba + 5, arriba + (abajo - arriba) // 2, 2)
        columnas = [x for x in range(separador - 2) if any(oscuro(x, y) for y in banda)]
        return separador, arriba, abajo, columnas[0], columnas[-1]

    def rojos_en_leyenda(self, ruta, separador, arriba, izquierda):
        """Pure red pixels (the value at the pointer) in the caption line above the price pane."""
        datos, ancho = self.rgb(ruta)
        n = 0
        for y in range(max(0, arriba - 22), arriba):
            for x in range(izquierda, separador):
                i = 3 * (y * ancho + x)
                r, g, b = datos[i], datos[i + 1], datos[i + 2]
                n += r > 200 and g < 60 and b < 60
        return n

    def puntero_fuera(self):
        """The pointer on the status bar, away from every chart."""
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + an // 2, y + al - 8)

    # ---- the cases

    def barras_de_tareas(self):
        """"Visualizar > Barras de tareas" toggles "Barra dibujar" on and off again; "Visualizar" still
        starts with "Barras de tareas", whose menu still ends in "Personalizar..."."""
        fila = (VER - 10, 24, 200, 20)  # the first item of "Visualizar"
        self.menu(VER)
        time.sleep(0.6)
        self.foto("ver")
        antes = self.recorte(*fila)
        self.d.teclas("Escape")
        for vez in range(2):
            self.menu(VER, "Down", "Right")
            time.sleep(0.5)
            self.foto(f"barras-{vez + 1}")
            self.d.teclas(*(["Down"] * 5), "Return")  # "Barra &dibujar"
            time.sleep(1)
        self.menu(VER)
        time.sleep(0.6)
        self.foto("ver-tras-dos-cambios")
        if self.diferencia(antes, self.recorte(*fila)) > 0.02:
            raise Fallo("«Visualizar» ya no empieza por «Barras de tareas» tras mostrar y ocultar una barra dos veces")
        self.d.teclas("Down", "Right")
        time.sleep(0.5)
        self.foto("barras-de-tareas-otra-vez")
        self.d.teclas("Escape", "Escape")
        time.sleep(0.3)

    def compresion_al_reabrir(self):
        """A daily chart saved; turned to minutes, the compression charts start from; closed without
        saving and opened again: its list shows "Días" before anything is clicked."""
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        self.puntero_fuera()
        time.sleep(1.5)
        self.foto("diario")
        dias = self.recorte(*LISTA_COMPRESION)
        self.menu(30, "u")  # Archivo > Guardar como...
        ruta = self.guardar_como("guardar-como", "Diario.cgd", "Diario.cgd")
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + LISTA_COMPRESION[0] + 30, y + LISTA_COMPRESION[1] + 6)
        time.sleep(0.6)
        self.d.teclas("Up", "Return")  # "Minutos"
        time.sleep(3)
        self.puntero_fuera()
        time.sleep(1)
        self.foto("minutos")
        if self.diferencia(dias, self.recorte(*LISTA_COMPRESION)) < 0.05:
            raise Fallo("la lista de compresión no cambia a «Minutos»")
        self.menu(30, "c")  # Archivo > Cerrar, the change to minutes not saved
        time.sleep(1)
        pregunta = self.d.buscar(r"^Orvantis$")
        if pregunta:
            self.caja(r"^Orvantis$", "guardar-cambios")
            self.responder(pregunta, 1)  # "No"
        self.d.esperar(lambda: "Diario" not in self.d.titulo(self.principal), 10, "el gráfico no se cierra")
        self.d.activar(self.principal)
        self.d.teclas("ctrl+o")
        caja = self.caja(r"^Abrir$", "abrir")
        self.d.activar(caja)
        self.d.escribir(ruta)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "Diario" in self.d.titulo(self.principal), 20, "el gráfico guardado no se abre")
        self.puntero_fuera()
        time.sleep(1.5)
        self.foto("reabierto")
        if self.diferencia(dias, self.recorte(*LISTA_COMPRESION)) > 0.02:
            raise Fallo("la lista de compresión del gráfico diario reabierto no muestra «Días»")

    def leyenda_sin_puntero(self):
        """The reopened chart's caption: no value at the pointer before the pointer has been over the
        chart, the value while it is, none again once it has left."""
        ruta = self.foto("leyenda-antes")
        separador, arriba, abajo, izquierda, _ = self.pane_del_grafico(ruta)
        if self.rojos_en_leyenda(ruta, separador, arriba, izquierda):
            raise Fallo("la leyenda muestra el valor del puntero sin que el puntero haya pasado por el gráfico")
        x, y = (izquierda + separador) // 2, arriba + (abajo - arriba) // 4
        self.d.mover(x, y)
        self.d.mover(x + 15, y)
        time.sleep(1)
        if not self.rojos_en_leyenda(self.foto("leyenda-con-puntero"), separador, arriba, izquierda):
            raise Fallo("la leyenda no muestra el valor del puntero con el puntero sobre el gráfico")
        self.puntero_fuera()
        time.sleep(1.5)
        if self.rojos_en_leyenda(self.foto("leyenda-despues"), separador, arriba, izquierda):
            raise Fallo("la leyenda sigue en el punto del puntero cuando el puntero ya ha salido del gráfico")

    def semanas_llenan(self):
        """Switched to weeks, the chart's bars fill its pane: the last one stands just before the empty
        bars at its right edge."""
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + LISTA_COMPRESION[0] + 30, y + LISTA_COMPRESION[1] + 6)
        time.sleep(0.6)
        self.d.teclas("Down", "Return")  # "Semanas"
        time.sleep(3)
        self.puntero_fuera()
        time.sleep(1)
        separador, _, _, primera, ultima = self.pane_del_grafico(self.foto("semanas"))
        self.semanas = self.recorte(*LISTA_COMPRESION)
        hueco = (separador - ultima) / max(1, separador - primera)
        if hueco > 0.1:
            raise Fallo(f"las barras semanales no llenan el panel: queda vacío el {hueco:.0%} de su derecha")

    def campana(self):
        """The chart maximized, the bell shows the alerts centre over it; pressed again it hides the
        centre, which stays hidden."""
        self.maximizar_activa()
        x, y, _, _ = self.d.geometria(self.principal)
        time.sleep(0.5)
        self.puntero_fuera()
        time.sleep(1)
        self.foto("maximizado")
        zona = (20, 100, 880, 760)  # old bars of the maximized chart, which no tick moves
        grafico = self.recorte(*zona)
        if self.oscuros(grafico) < 500:
            raise Fallo("el gráfico maximizado no muestra sus barras")
        self.d.clic(x + CAMPANA[0], y + CAMPANA[1])
        time.sleep(1.5)
        self.puntero_fuera()
        self.foto("campana-muestra")
        # The centre's empty list covers the chart's bars.
        if self.oscuros(self.recorte(*zona)) > self.oscuros(grafico) // 10:
            raise Fallo("la campana no muestra la central de alertas")
        self.d.clic(x + CAMPANA[0], y + CAMPANA[1])
        time.sleep(1.5)
        self.puntero_fuera()
        self.foto("campana-oculta")
        if self.diferencia(grafico, self.recorte(*zona)) > 0.03:
            raise Fallo("la segunda pulsación de la campana no oculta la central de alertas")
        time.sleep(3)
        self.foto("campana-sigue-oculta")
        if self.diferencia(grafico, self.recorte(*zona)) > 0.03:
            raise Fallo("la central de alertas vuelve a mostrarse tras ocultarla con la campana")

    def segunda_hoja(self):
        """The second sheet of the weekly chart, shown for the first time, shows "Semanas" in the list
        (its chart's compression), not the minutes another chart set last."""
        x, y, _, al = self.d.geometria(self.principal)
        self.d.clic(x + HOJA_2[0], y + al + HOJA_2[1])
        time.sleep(1)
        self.puntero_fuera()
        time.sleep(1)
        self.foto("segunda-hoja")
        if self.diferencia(self.semanas, self.recorte(*LISTA_COMPRESION)) > 0.02:
            raise Fallo("la segunda hoja del gráfico semanal no muestra «Semanas» en la lista de compresión")

    def botones_en_la_barra(self):
        """Dark pixels of the maximized child's restore and close buttons at the right end of the
        menu bar."""
        _, _, an, _ = self.d.geometria(self.principal)
        return self.oscuros(self.recorte(an - 44, 4, 40, 16))

    def botones_del_hijo(self):
        """The maximized chart's restore and close buttons stand at the right end of the menu bar;
        its restore button restores it and the buttons go at once; maximized again they come back
        at once."""
        self.puntero_fuera()
        time.sleep(1)
        self.foto("botones-maximizado")
        if self.botones_en_la_barra() < 20:
            raise Fallo("el gráfico maximizado no muestra sus botones en la barra de menús")
        x, y, an, _ = self.d.geometria(self.principal)
        self.d.clic(x + an - 34, y + 12)  # "Restaurar", left of the close button
        time.sleep(1)
        self.puntero_fuera()
        time.sleep(1)
        self.foto("botones-restaurado")
        if self.botones_en_la_barra() > 5:
            raise Fallo("restaurado el gráfico, sus botones siguen en la barra de menús")
        self.maximizar_activa()
        self.puntero_fuera()
        time.sleep(1)
        self.foto("botones-maximizado-otra-vez")
        if self.botones_en_la_barra() < 20:
            raise Fallo("maximizado otra vez, el gráfico no muestra sus botones en la barra de menús")

    def marco(self, w):
        """The window with the window manager's frame: x, y, width, height on the screen."""
        x, y, an, al = self.d.geometria(w)
        salida = self.d._x("xprop", "-id", hex(w), "_NET_FRAME_EXTENTS")
        bordes = [int(n) for n in salida.split("=")[-1].replace(",", " ").split()] if "=" in salida else [0, 0, 0, 0]
        izquierdo, derecho, arriba, abajo = (bordes + [0, 0, 0, 0])[:4]
        return x - izquierdo, y - arriba, an + izquierdo + derecho, al + arriba + abajo

    def vista_preliminar(self):
        """"Archivo > Vista preliminar" of the maximized chart opens inside the screen, its frame and
        its page's bottom in sight."""
        self.menu(30, "t")
        vista = self.d.esperar_ventana(r"^Vista preliminar", 30)
        time.sleep(2)
        self.foto("vista-preliminar")
        x, y, an, al = self.marco(vista)
        raiz = self.d._x("xwininfo", "-root")
        ancho = int(re.search(r"Width:\s+(\d+)", raiz).group(1))
        alto = int(re.search(r"Height:\s+(\d+)", raiz).group(1))
        if x < 0 or y < 0 or x + an > ancho or y + al > alto:
            raise Fallo(f"la vista preliminar se sale de la pantalla de {ancho}x{alto}: {x},{y} {an}x{al}")
        self.d.activar(vista)
        self.d.teclas("alt+F4")
        self.d.esperar_cierre(vista)

    def acerca_de(self):
        """"Ayuda > Acerca de Orvantis..." shows "Cerrar" whole below the moving credits: a click on
        it closes the box."""
        self.d.activar(self.principal)
        self.d.teclas("alt+u", "a")
        caja = self.d.esperar_ventana(r"^Acerca de \.\.\.$")
        time.sleep(2)
        self.foto("acerca-de")
        x, y, an, al = self.d.geometria(caja)
        # "Cerrar" lies at the box's bottom right corner: its text shows there, and nothing of the
        # credits' sky does.
        zona = (x + an - 120, y + al - 34, 112, 30)
        pixeles = self.d.pixeles(*zona)
        cielo = oscuro = 0
        cx = cy = n = 0
        for i in range(0, len(pixeles), 3):
            r, g, b = pixeles[i], pixeles[i + 1], pixeles[i + 2]
            cielo += b > 225 and b - r > 8
            if max(r, g, b) < 80:
                oscuro += 1
                cx += (i // 3) % zona[2]
                cy += (i // 3) // zona[2]
                n += 1
        if cielo > 10 or oscuro < 15:
            raise Fallo(f"los créditos de «Acerca de» tapan «Cerrar» ({cielo} puntos de su cielo, {oscuro} de texto)")
        self.d.clic(zona[0] + cx // n, zona[1] + cy // n)
        try:
            self.d.esperar_cierre(caja, 5)
        except Fallo:
            self.foto("acerca-de-sigue")
            raise Fallo("un clic en «Cerrar» no cierra «Acerca de»: los créditos lo tapan") from None

    def hoja_de_tamano_fijo(self):
        """The symbol editor's sheet of a symbol has no sizing frame: asked to grow, it keeps its size
        (its pages and their grids would not follow)."""
        editor, ventana = self.lanzar_editor_de_simbolos()
        hoja = self.abrir_hoja_del_simbolo(ventana)
        _, _, an, al = self.d.geometria(hoja)
        self.d._x("xdotool", "windowsize", str(hoja), str(an + 150), str(al + 100))
        time.sleep(1)
        self.foto("hoja-agrandada")
        if self.d.geometria(hoja)[2:] != (an, al):
            raise Fallo(f"la hoja del símbolo cambia de tamaño: {an}x{al} pasa a {self.d.geometria(hoja)[2:]}")
        self.cerrar_editor_de_simbolos(editor, ventana, hoja)

    CASOS = ["barras_de_tareas", "compresion_al_reabrir", "leyenda_sin_puntero", "semanas_llenan", "campana",
             "segunda_hoja", "botones_del_hijo", "vista_preliminar", "acerca_de", "hoja_de_tamano_fijo"]


if __name__ == "__main__":
    sys.exit(prueba.main(Ventanas, __doc__))
