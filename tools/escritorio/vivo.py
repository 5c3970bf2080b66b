#!/usr/bin/env python3
"""Live charts on the desktop: three charts of one symbol move as its trades come.

After the login it opens a quote table of another symbol (TEF), so that nothing but the charts holds
010001SAN with the data server, then a chart of 010001SAN that it switches to minutes with the
pointer bar's "Tipo de compresión" list (as the user who saw a switched chart stand still did), a
daily chart and a weekly one from "Insertar serie de precios"; the minute chart goes back to days
and to minutes again. It lays the four windows out with "Ventana > Mosaico horizontal" and watches
the charts, for two minutes and a half at most: each chart's window (its caption, which shows the
last bar, and its bars) must change.

    tools/escritorio/vivo.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# The pointer bar's "Tipo de compresión" list and its "Minutos" item, from the main window's corner.
LISTA_COMPRESION = (120, 42)
ITEM_MINUTOS = (100, 21)
# "Ventana" in a chart's menu bar.
X_VENTANA = 610


class Vivo(prueba.Prueba):
    def serie(self, que, abajo=0):
        """"Insertar serie de precios" (Alt+G) of the symbol in a new chart window; `abajo` moves its
        compression list that many items down from "Diaria"."""
        antes = self.d.titulo(self.principal)
        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        caja = self.caja(r"^Insertar serie de precios$", que)
        self.d.activar(caja)
        self.d.escribir("010001SAN")
        if abajo:
            self.d.teclas("Tab", "Tab")
            for _ in range(abajo):
                self.d.teclas("Down")
            time.sleep(0.3)
            self.foto(f"{que}-compresion")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: self.d.titulo(self.principal) != antes, 20, f"no se abre el gráfico {que}")

    def tabla_de_otro_simbolo(self):
        """A quote table of TEF alone, maximised (the charts after it open maximised too)."""
        self.crear_tabla()
        self.maximizar_activa()
        x, y, _, _ = self.d.geometria(self.principal)
        self.teclear_en_celda(x + 58, y + 101, "TEF")
        ruta = self.foto("tabla-tef")
        if ruta and self.colores(ruta, x + 88, y + 95, 110, 12) < 4:  # its name
            raise Fallo("la fila de la tabla no muestra TEF")

    def compresion(self, *teclas):
        """Moves the pointer bar's "Tipo de compresión" list of the active chart with keys."""
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + LISTA_COMPRESION[0], y + LISTA_COMPRESION[1])
        time.sleep(0.8)
        self.d.teclas(*teclas, "Return")
        time.sleep(2)

    def tres_graficos(self):
        self.tabla_de_otro_simbolo()
        self.serie("semanal", abajo=1)
        self.serie("minutos")
        # The new chart is daily: the pointer bar's list makes it a minute chart.
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + LISTA_COMPRESION[0], y + LISTA_COMPRESION[1])
        time.sleep(0.8)
        self.foto("lista-compresion")
        self.d.clic(x + ITEM_MINUTOS[0], y + ITEM_MINUTOS[1])
        time.sleep(2)
        # Back to days and to minutes again.
        self.compresion("Down")  # Minutos -> Días
        self.foto("minutos-a-dias")
        self.compresion("Up")  # Días -> Minutos
        self.foto("dias-a-minutos")
        self.serie("diario")
        self.menu(X_VENTANA, "h")  # Ventana > Mosaico horizontal
        time.sleep(2)
        self.foto("tres-graficos")

    def bandas(self, ruta):
        """The three chart windows of a screenshot (the tiled MDI area in two rows of two, the
        table's window last), as the pictures of each."""
        x, y, an, al = self.d.geometria(self.principal)
        arriba, abajo = y + 62, y + al - 28  # below the bars, above the status bar
        alto, ancho = (abajo - arriba) // 2, an // 2
        recortes = []
        for i in range(3):
            destino = f"{ruta[:-4]}-{i}.png"
            izquierda, techo = x + (i % 2) * ancho, arriba + (i // 2) * alto
            subprocess.run(["convert", ruta, "-crop", f"{ancho}x{alto - 40}+{izquierda}+{techo}", "+repage", destino],
                           check=True)
            recortes.append(destino)
        return recortes

    def distintos(self, a, b):
        r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
        try:
            return int(float(r.stderr.split()[0]))
        except (IndexError, ValueError):
            return 0

    def los_tres_se_mueven(self):
        """Each window changes within the watch."""
        nombres = ["diario", "minutos", "semanal"]  # the tiling puts the last opened first
        primeras = self.bandas(self.foto("vigilancia-0"))
        movido = [False, False, False]
        limite = time.time() + 150
        n = 0
        while time.time() < limite and not all(movido):
            time.sleep(15)
            n += 1
            actuales = self.bandas(self.foto(f"vigilancia-{n}"))
            for i in range(3):
                if self.distintos(primeras[i], actuales[i]) > 30:
                    movido[i] = True
        quietos = [nombres[i] for i in range(3) if not movido[i]]
        if quietos:
            raise Fallo(f"en {n * 15} s no se mueve: {', '.join(quietos)}")

    CASOS = ["tres_graficos", "los_tres_se_mueven"]


if __name__ == "__main__":
    sys.exit(prueba.main(Vivo, __doc__))
