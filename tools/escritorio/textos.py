#!/usr/bin/env python3
"""The texts read whole: a new user's first look at the news, a quote table and the symbol editor.

On the virtual desktop of prueba.py, with fresh XDG folders, it logs in and opens a news page, whose
date column must show each date whole and whose headline column takes the room the window has; a
new quote table, whose typing tip shows its second line as tall as its first (its descenders
whole), whose every heading (the corner's "Menú" too) must read whole in its cell, and into whose
first row the exact code "IBE" brings Iberdrola alone; and the data server's symbol editor, whose
headings and codes must read whole. A text reads whole when its ink keeps clear of its cell's
edges: a cut text runs into the edge it is cut at.

    tools/escritorio/textos.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# The raised edges of a heading cell: its right column is the shadow, the next cell's left column the
# light; a data cell ends in a grid line. A cell draws its text 2 pixels inside its edges and clips
# it there: a text that fits keeps at least 3 pixels from them, a cut one runs into the clip.
SOMBRA = (128, 128, 128)
LUZ = (255, 255, 255)
# A selected row's background: its texts are white on it.
SELECCION = (49, 106, 197)
# A data cell's grid line.
LINEA = (192, 192, 192)
# Where "Información" lies in the main window's menu bar while no document is open.
X_INFORMACION = 148


class Imagen:
    """A screenshot's pixels, as raw RGB."""

    def __init__(self, ruta):
        salida = subprocess.run(["identify", "-format", "%w %h", ruta], capture_output=True, text=True,
                                check=True).stdout
        self.an, self.al = map(int, salida.split())
        self.datos = subprocess.run(["convert", ruta, "-depth", "8", "rgb:-"], capture_output=True,
                                    check=True).stdout

    def px(self, x, y):
        i = (y * self.an + x) * 3
        return tuple(self.datos[i:i + 3])

    def tinta(self, x, y):
        """Dark text (black ink and its smoothed edges), or a selected row's white text: a light pixel
        of a row whose background is the selection's."""
        r, g, b = self.px(x, y)
        if r + g + b < 250:
            return True
        return r + g + b > 330 and (r, g, b) not in (SELECCION, LINEA) and self.seleccionada(x, y)

    def seleccionada(self, x, y):
        """Whether the selection's background lies a few pixels to each side of (x, y) along its row,
        as it does around a selected text's letters (not beside the row's end)."""
        def hay(desde, hasta):
            return any(self.px(i, y) == SELECCION for i in range(max(0, desde), min(self.an, hasta)))
        return hay(x - 6, x) and hay(x + 1, x + 7)


def bordes(img, y, x0, x1):
    """The x of each boundary between two raised heading cells along row y: a shadow pixel with the
    next cell's light edge after it."""
    return [x for x in range(x0, x1 - 1) if img.px(x, y) == SOMBRA and img.px(x + 1, y) == LUZ]


def cabeceras(img, x0, y0, x1, y1, minimo):
    """The first heading row of a grid inside the rectangle, from the top: (top, bottom, boundaries),
    the boundaries being the edges between cells that run down the height of a heading (a window's
    frame runs much longer)."""
    def alto(x, y):
        n = 0
        while y + n < y1 and img.px(x, y + n) == SOMBRA and img.px(x + 1, y + n) == LUZ:
            n += 1
        return n

    for y in range(y0, y1):
        b = [x for x in bordes(img, y, x0, x1) if 10 <= alto(x, y) <= 40]
        if len(b) >= minimo:
            return y, y + min(alto(x, y) for x in b), b
    raise Fallo(f"no se encuentra la fila de cabeceras de una rejilla (en {x0},{y0}-{x1},{y1})")


def extremos_de_tinta(img, x0, x1, y0, y1):
    """Leftmost and rightmost x with ink in the rectangle, or None."""
    xs = [x for x in range(x0, x1) for y in range(y0, y1) if img.tinta(x, y)]
    return (min(xs), max(xs)) if xs else None


def hay_texto(img, x0, x1, y0, y1):
    """Whether a cell of white background shows a text of any colour (a name in its rise or fall
    colour)."""
    fuera = lambda p: sum(abs(c - 255) for c in p) > 200 and p != (192, 192, 192)  # noqa: E731
    return sum(1 for x in range(x0, x1) for y in range(y0, y1) if fuera(img.px(x, y))) > 10


def celdas_enteras(img, arriba, abajo, b, que, margen_izquierdo=True):
    """Every heading cell between two boundaries holds its text clear of both edges; the cell before
    the first boundary (the corner or the first column) clear of its right edge."""
    cortadas = []
    for i in range(len(b)):
        izquierda = b[i - 1] + 1 if i > 0 else b[0] - 60
        derecha = b[i]
        t = extremos_de_tinta(img, max(0, izquierda), derecha, arriba + 2, abajo - 1)
        if not t:
            continue
        if t[1] > derecha - 3 or (i > 0 and margen_izquierdo and t[0] < izquierda + 3):
            cortadas.append(f"{izquierda}-{derecha} (tinta {t[0]}-{t[1]})")
    # The last cell: from the last boundary to its own shadow edge.
    ultima = b[-1] + 1
    fin = next((x for x in range(ultima + 1, img.an) if img.px(x, arriba + 3) == SOMBRA), None)
    if fin:
        t = extremos_de_tinta(img, ultima, fin, arriba + 2, abajo - 1)
        if t and (t[1] > fin - 3 or t[0] < ultima + 3):
            cortadas.append(f"{ultima}-{fin} (tinta {t[0]}-{t[1]})")
    if cortadas:
        raise Fallo(f"{que}: textos cortados en las celdas {', '.join(cortadas)}")


def columna_entera(img, abajo, derecha, filas, que):
    """The texts of a column, which start at its left, read whole: below its heading, no row's ink
    reaches the column's right edge (the grid line at `derecha`). The last column a cell's text may
    paint, 2 pixels inside the line, holds no trace of a letter either: a letter cut there may leave
    no more than the smoothed edge of a stroke, set off against the next column, which no text
    paints. The current cell's frame, lines as long as a row is tall, is no text."""
    def linea(x, y):
        def corrida(dx, dy):
            n, i, j = 0, x + dx, y + dy
            while 0 <= i < img.an and abajo < j < img.al and img.tinta(i, j):
                n, i, j = n + 1, i + dx, j + dy
            return n
        return 1 + corrida(0, -1) + corrida(0, 1) >= 13 or 1 + corrida(-1, 0) + corrida(1, 0) >= 13

    def huella(x, y):
        return abs(sum(img.px(x, y)) - sum(img.px(x + 1, y))) > 60 and not img.tinta(x + 1, y)

    for y in range(abajo + 1, min(img.al, abajo + 1 + 16 * filas)):
        for x in range(derecha - 2, derecha + 1):
            if (img.tinta(x, y) or (x == derecha - 2 and huella(x, y))) and not linea(x, y):
                raise Fallo(f"{que}: un texto llega al borde de su columna en ({x}, {y})")


def bandas_de_tinta(img, x0, y0, x1, y1):
    """The runs of rows with dark ink inside the rectangle, top to bottom: (first row, last row)."""
    bandas, inicio = [], None
    for y in range(y0, y1):
        hay = any(sum(img.px(x, y)) < 250 for x in range(x0, x1))
        if hay and inicio is None:
            inicio = y
        elif not hay and inicio is not None:
            bandas.append((inicio, y - 1))
            inicio = None
    if inicio is not None:
        bandas.append((inicio, y1 - 1))
    return bandas


class Textos(prueba.Prueba):
    CASOS = ["noticias", "tabla", "editor"]

    def rectangulo(self, w):
        x, y, an, al = self.d.geometria(w)
        return x, y, x + an, y + al

    def noticias(self):
        """A new news page: the date and time columns show their texts whole."""
        self.menu(X_INFORMACION, "n")  # Información > Crear página nueva de noticias
        self.d.esperar(lambda: "Noticias" in self.d.titulo(self.principal), 20, "no se abre la página de noticias")
        time.sleep(4)  # the list fills from the data server
        ruta = self.foto("noticias")
        img = Imagen(ruta)
        x0, y0, x1, y1 = self.rectangulo(self.principal)
        arriba, abajo, b = cabeceras(img, x0, y0 + 60, x1, y1, 3)
        celdas_enteras(img, arriba, abajo, b, "las cabeceras de las noticias")
        if not extremos_de_tinta(img, b[0] - 30, b[0], abajo + 1, abajo + 16):
            raise Fallo("la lista de noticias no muestra fechas")
        columna_entera(img, abajo, b[0], 6, "la columna «Fecha»")
        columna_entera(img, abajo, b[1], 6, "la columna «H(GMT)»")
        # The headline takes the room the window has beyond the other columns: the headings reach
        # the list's right side (beside its scroll bar), and no headline runs into its edge.
        # Past the last heading (Empresa) comes at once the list's scroll bar, whose edge is the
        # first shadow: no empty heading between them.
        fin = next((x for x in range(b[-1] + 2, x1) if img.px(x, arriba + 3) == SOMBRA), None)
        if fin is None or fin - b[-1] > 40:
            raise Fallo(f"la columna «Titular» deja sitio vacío: las cabeceras acaban en {b[-1]}, la lista en {fin}")
        columna_entera(img, abajo, b[2], 6, "la columna «Titular»")

    def tabla(self):
        """A new quote table: every heading reads whole; "IBE" typed into its first row is Iberdrola
        alone."""
        self.crear_tabla(al_tip=self.tip_entero)
        self.maximizar_activa()
        x0, y0, x1, y1 = self.rectangulo(self.principal)
        img = Imagen(self.foto("tabla-nueva"))
        arriba, abajo, b = cabeceras(img, x0, y0 + 60, x1, y1, 8)
        celdas_enteras(img, arriba, abajo, b, "las cabeceras de la tabla")
        # The code column lies between the first two boundaries: its first cell takes "IBE".
        fila = ((b[0] + b[1]) // 2, abajo + 8)
        self.teclear_en_celda(*fila, "IBE")
        time.sleep(2)
        img = Imagen(self.foto("tabla-ibe"))
        if not hay_texto(img, b[1] + 3, b[2] - 3, abajo + 3, abajo + 13):
            raise Fallo("«IBE» no llena la primera fila de la tabla con su nombre")
        if hay_texto(img, b[1] + 3, b[2] - 3, abajo + 19, abajo + 29):
            raise Fallo("«IBE» llena más de una fila: el código exacto no es el único símbolo")
        # The columns widen to values wider than them: the headings are looked at again.
        arriba, abajo, b = cabeceras(img, x0, y0 + 60, x1, y1, 8)
        celdas_enteras(img, arriba, abajo, b, "las cabeceras de la tabla con cotizaciones")

    def tip_entero(self, w):
        """The typing tip's two lines, each with letters below the line ("Código", "pulse"), show as
        tall as each other: the second is not cut at its descenders."""
        time.sleep(0.5)  # painted
        ruta = self.foto("tip-de-la-tabla")
        if not ruta:
            return
        img = Imagen(ruta)
        x0, y0, x1, y1 = self.rectangulo(w)
        # The lines come first from the top, the button below them.
        bandas = bandas_de_tinta(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2)
        if len(bandas) < 3:
            raise Fallo(f"el tip de la tabla no muestra sus dos líneas y su botón (bandas {bandas})")
        primera, segunda = bandas[0], bandas[1]
        alto1, alto2 = primera[1] - primera[0], segunda[1] - segunda[0]
        if alto2 < alto1 - 1:
            raise Fallo(f"la segunda línea del tip se corta: {alto2 + 1} píxeles de alto, la primera {alto1 + 1}")

    def editor(self):
        """The data server's symbol editor: its headings and its codes read whole."""
        editor = self.d.lanzar([os.path.abspath(self.args.livaro), "--editor", "--dir", self.appdir],
                               env=self.entorno, salida=os.path.join(self.carpeta, "editor.log"))
        ventana = self.d.esperar_ventana(r"ditor", 30)
        time.sleep(3)
        img = Imagen(self.foto("editor"))
        x0, y0, x1, y1 = self.rectangulo(ventana)
        arriba, abajo, b = cabeceras(img, x0, y0 + 30, x1, y1, 4)
        celdas_enteras(img, arriba, abajo, b, "las cabeceras del editor de símbolos")
        columna_entera(img, abajo, b[0], 20, "la columna «Símbolo» del editor")
        self.d.activar(ventana)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: editor.poll() is not None, 15, "el editor de símbolos no termina")


if __name__ == "__main__":
    sys.exit(prueba.main(Textos, __doc__))
