#!/usr/bin/env python3
"""The texts read whole: a new user's first look at the news, a quote table, the boxes and lists
they bring, a portfolio and the symbol editor.

On the virtual desktop of prueba.py, with fresh XDG folders, it logs in and opens a news page, whose
date column must show each date whole and whose headline column takes the room the window has, and
its filters, whose three lists show "TODOS" whole; a new quote table, whose typing tip shows its
second line as tall as its first (its descenders whole), whose every heading (the corner's "Menú"
too) must read whole in its cell, and into whose first row the exact code "IBE" brings Iberdrola
alone; a short message box (digits typed as a code), whose title bar reads "Orvantis" whole as a
long question's does; the symbol search of the table, whose kind list shows "Valor (V)" whole, the
market list beside it stopping short of it; a new portfolio with a purchase of BBVA, whose "Nombre"
column shows its name whole; and the data server's symbol editor, whose headings and codes must read
whole. A text in a cell reads whole when its ink keeps clear of the cell's edges: a cut text runs
into the edge it is cut at. A text in a box or a list reads whole when it is there pixel for pixel
as the same text is drawn whole elsewhere on the screen by the same hand (typed into a wide field
of the same dialog, or the same title in a long box's bar).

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


# A text's ink, by the text's colour: dark letters on a light field, the window manager's white title
# letters on the blue of an active title bar (its lighter gradient stays below this).
OSCURA = lambda p: sum(p) < 384  # noqa: E731
BLANCA = lambda p: sum(p) > 700  # noqa: E731
# The title bar's own colour.
AZUL = lambda p: p[2] > p[0] + 40  # noqa: E731


def columnas(img, x0, x1, y0, y1, tinta):
    """Each column of the rectangle as a number whose bit i says whether row y0 + i holds ink."""
    return [sum(1 << i for i, y in enumerate(range(y0, y1)) if tinta(img.px(x, y))) for x in range(x0, x1)]


def dentro_del_marco(img, x, y):
    """The inside of the framed field round (x, y), a blank point of it: (left, top, right, bottom),
    found along the lines from (x, y) to the field's dark frame (the top row inside it holds no
    letter)."""
    def hasta(px, py, dx, dy):
        for _ in range(600):
            if OSCURA(img.px(px + dx, py + dy)):
                return px, py
            px, py = px + dx, py + dy
        raise Fallo(f"no se encuentra el marco del campo en ({x}, {y})")

    arriba, abajo = hasta(x, y, 0, -1)[1], hasta(x, y, 0, 1)[1]
    izquierda, derecha = hasta(x, arriba, -1, 0)[0], hasta(x, arriba, 1, 0)[0]
    return izquierda, arriba, derecha + 1, abajo + 1


class Muestra:
    """A text as it is drawn whole somewhere on the screen, to be found whole elsewhere: the columns of
    its ink from its first to its last, shifted to its top row."""

    def __init__(self, img, x0, x1, y0, y1, tinta, que):
        cols = columnas(img, x0, x1, y0, y1, tinta)
        usadas = [i for i, c in enumerate(cols) if c]
        if not usadas:
            raise Fallo(f"{que}: no se ve el texto de muestra en ({x0},{y0})-({x1},{y1})")
        # The sample itself is whole: its ink keeps clear of the rectangle it is taken from.
        if usadas[0] == 0 or usadas[-1] == len(cols) - 1:
            raise Fallo(f"{que}: el texto de muestra llega al borde de ({x0},{y0})-({x1},{y1})")
        cols = cols[usadas[0]:usadas[-1] + 1]
        arriba = min((c & -c).bit_length() - 1 for c in cols if c)
        self.cols = [c >> arriba for c in cols]
        self.alto = max(c.bit_length() for c in self.cols)
        self.tinta = tinta
        self.que = que
        self.puntos = sum(c.bit_count() for c in self.cols)

    def diferencia(self, img, x0, x1, y0, y1):
        """The fewest pixels by which the rectangle's ink differs from the sample's at any place."""
        zona = columnas(img, x0, x1, y0, y1, self.tinta)
        mascara = (1 << self.alto) - 1
        mejor = self.puntos
        for dy in range(0, y1 - y0 - self.alto + 1):
            filas = [(c >> dy) & mascara for c in zona]
            for dx in range(0, len(filas) - len(self.cols) + 1):
                d = 0
                for a, b in zip(filas[dx:dx + len(self.cols)], self.cols):
                    d += (a ^ b).bit_count()
                    if d >= mejor:
                        break
                mejor = min(mejor, d)
        return mejor

    def entera_en(self, img, x0, x1, y0, y1, donde):
        """The sample's text shows whole in the rectangle: its ink is there, pixel for pixel but for
        a few of its smoothed edges. A text cut at an edge or covered in part lacks a letter or
        a part of one."""
        d = self.diferencia(img, x0, x1, y0, y1)
        if d > max(3, self.puntos // 20):
            raise Fallo(f"{donde} no muestra «{self.que}» entero: {d} de sus {self.puntos} puntos de tinta "
                        f"difieren de donde se ve entero (en ({x0},{y0})-({x1},{y1}))")


def titulo_centrado(img, x0, x1, y0, y1, que):
    """The title the window manager centres in the title bar x0..x1, y0..y1, as a sample: the white
    letters round the bar's middle, a few pixels apart at most (the window's buttons stand apart at
    the bar's right end)."""
    medio = (x0 + x1) // 2
    letras = [x0 + i for i, c in enumerate(columnas(img, x0, x1 - 60, y0, y1, BLANCA)) if c]
    grupos = []
    for x in letras:
        if grupos and x - grupos[-1][-1] <= 5:
            grupos[-1].append(x)
        else:
            grupos.append([x])
    if not grupos:
        raise Fallo(f"no se ve el título «{que}» en su barra ({x0},{y0})-({x1},{y1})")
    grupo = min(grupos, key=lambda g: 0 if g[0] <= medio <= g[-1] else min(abs(g[0] - medio), abs(g[-1] - medio)))
    return Muestra(img, grupo[0] - 3, grupo[-1] + 4, y0, y1, BLANCA, que)


class Textos(prueba.Prueba):
    CASOS = ["noticias", "filtros_de_noticias", "tabla", "cajas", "busqueda", "cartera", "editor"]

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
        self.celda = fila  # for the cases after this one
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

    def en_dialogo(self, caja, ancho, alto):
        """What takes a dialog's units (its template `ancho` by `alto`) to points of the screen."""
        cx, cy, can, cal = self.d.geometria(caja)
        return lambda u, v: (int(cx + u * can / ancho), int(cy + v * cal / alto))

    def muestra_tecleada(self, punto, campo, texto, que):
        """`texto` typed into the edit field at the dialog units `campo` (left, top, right, bottom) and
        the focus moved on, so that no caret stands beside it: the text as the dialog's font draws it
        whole, and the screenshot."""
        izquierda, arriba, derecha, abajo = campo
        medio = punto((izquierda + derecha) // 2, (arriba + abajo) // 2)  # blank: the text is short
        self.d.clic(*medio)
        self.d.teclas("ctrl+a")
        self.d.escribir(texto)
        self.d.teclas("Tab")
        time.sleep(0.5)
        img = Imagen(self.foto(que))
        x0, y0, x1, y1 = dentro_del_marco(img, *medio)
        return Muestra(img, x0, x1, y0, y1, OSCURA, texto), img

    def filtros_de_noticias(self):
        """"Información > Configurar filtros de noticias..." of the news window: each of its three
        combos shows "TODOS" whole, as the dialog's own font draws it in the "Región" field (not
        "ODOS", the field scrolled to its end)."""
        self.menu(X_INFORMACION, "Down", "Down", "Down", "Return")
        caja = self.caja(r"^Filtrado de Noticias$", "filtros-de-noticias")
        punto = self.en_dialogo(caja, 261, 183)
        todos, img = self.muestra_tecleada(punto, (49, 43, 246, 55), "TODOS", "filtros-con-muestra")
        for nombre, izquierda in (("Tipo", 49), ("Idioma", 124), ("Prioridad", 207)):
            (x0, y0), (x1, y1) = punto(izquierda - 3, 17), punto(izquierda + 40, 33)
            todos.entera_en(img, x0, x1, y0, y1, f"la lista «{nombre}» del filtro de noticias")
        self.d.activar(caja)
        self.d.teclas("Escape")  # nothing kept: the filters stay as they were
        self.d.esperar_cierre(caja)

    def titulo_de(self, caja, que):
        """A screenshot of a box, and its title bar: the blue rows just above its client area."""
        time.sleep(0.5)
        x, y, an, _ = self.d.geometria(caja)
        img = Imagen(self.foto(que))
        arriba = y
        while arriba > max(0, y - 40) and AZUL(img.px(x + 2, arriba - 1)):
            arriba -= 1
        if y - arriba < 10:
            raise Fallo(f"«{self.d.titulo(caja)}» no muestra su barra de título")
        return img, x, x + an, arriba, y

    def cajas(self):
        """A short message box shows its whole title, as a long one shows it: the box after digits
        typed into a table's code cell ("Error en la búsqueda") reads "Orvantis" in its bar as the
        question of "Archivo > Servidor de datos" does, not "Or... is"."""
        self.menu(30, "s")  # Archivo > Servidor de datos
        larga = self.caja(r"^Orvantis$", "pregunta-larga")
        titulo = titulo_centrado(*self.titulo_de(larga, "titulo-largo"), "Orvantis")
        self.d.activar(larga)
        self.d.teclas("Escape")  # "No": the program stays connected
        self.d.esperar_cierre(larga)
        # Digits alone are no code: the table says so in a box of a single short line. (Its rows
        # lie 15 pixels apart.)
        self.teclear_en_celda(self.celda[0], self.celda[1] + 15, "123")
        corta = self.caja(r"^Orvantis$", "caja-corta")
        img, x0, x1, y0, y1 = self.titulo_de(corta, "titulo-corto")
        titulo.entera_en(img, x0, x1, y0, y1, "la barra de título de la caja «Error en la búsqueda»")
        self.d.activar(corta)
        self.d.teclas("Return")
        self.d.esperar_cierre(corta)

    def busqueda(self):
        """"Buscar símbolos ..." from the table's menu: the list "Tipo Símbolo" shows "Valor (V)" whole,
        as the dialog's font draws it in the code field, and the market list beside it, widened to
        its names, stops short of it (the dialog's background shows between the two)."""
        caja, _ = self.buscar_simbolos_desde(*self.celda)
        punto = self.en_dialogo(caja, 334, 262)
        valor, img = self.muestra_tecleada(punto, (66, 16, 230, 28), "Valor (V)", "buscar-con-muestra")
        # The three lists stand in a row from unit 79, 102 units wide and 6 apart.
        (x0, y0), (x1, y1) = punto(115 - 3, 77), punto(217, 93)
        valor.entera_en(img, x0, x1, y0, y1, "la lista «Tipo Símbolo»")
        fondo = img.px(*punto(3, 85))  # the dialog left of the market list
        (xa, ya), (xb, yb) = punto(109 - 4, 81), punto(115 + 4, 89)
        if not any(all(img.px(x, y) == fondo for y in range(ya, yb)) for x in range(xa, xb)):
            raise Fallo(f"la lista «Mercado» llega a la lista «Tipo Símbolo» o la tapa (entre x={xa} y x={xb}, "
                        f"ninguna columna del fondo del diálogo {fondo})")
        self.d.activar(caja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(caja)

    def cartera(self):
        """A new portfolio with a purchase of BBVA: its headings read whole, and its "Nombre" column
        shows "Banco Bilbao Vizcaya Argentaria, S.A." whole, clear of its edge."""
        self.menu(85, *["Down"] * 9, "Return")  # Gráficos > Crear cartera nueva
        self.d.esperar(lambda: "[Cartera" in self.d.titulo(self.principal), 10,
                       f"no se abre la cartera (título «{self.d.titulo(self.principal)}»)")
        time.sleep(1)
        self.comprar_en_cartera("010001BBVA", "100", "82,00")
        time.sleep(2)
        x0, y0, x1, y1 = self.rectangulo(self.principal)
        img = Imagen(self.foto("cartera-bbva"))
        arriba, abajo, b = cabeceras(img, x0, y0 + 52, x1, y1, 5)  # below the tool bars
        celdas_enteras(img, arriba, abajo, b, "las cabeceras de la cartera")
        # Código, then Nombre: the purchase is the first row.
        if not extremos_de_tinta(img, b[0] + 3, b[1] - 3, abajo + 3, abajo + 16):
            raise Fallo("la cartera no muestra el nombre de BBVA")
        columna_entera(img, abajo, b[1], 1, "la columna «Nombre» de la cartera")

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
