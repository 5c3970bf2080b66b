#!/usr/bin/env python3
"""The alerts centre across restarts, Supr on an alert, and a portfolio's Ctrl+S, on the desktop.

A daily chart of SAN gets a support line whose alerts are switched on in its property pages (two
alerts: up and down); the centre ("Gráficos > Central de alertas") shows two rows. A news page
joins the workspace behind the centre. The workspace is saved as "Alertas" on leaving, and three
starts open it again: each shows the same two rows, never the rows of an earlier run beside them,
and the news window, whose query brings back the urgent items it showed before, stays behind. In
the last, Supr on a row deletes that alert, and a new portfolio holding 100 SAN is saved with
Ctrl+S under a typed name, which its window takes; "Archivo" offers "Guardar" and "Guardar como".
One more start shows the one alert left. Last, with three fired alerts of a support line in the
centre's file, a start shows them on "Disparadas" with their object and chart, and "Borrar todas"
of the context menu empties each of the two lists.

    tools/escritorio/alertas.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402
from textos import Imagen, cabeceras, hay_texto  # noqa: E402

# Where the menus of the main window's menu bar lie, from its left edge.
X_ARCHIVO, X_GRAFICOS, X_INFORMACION, X_DIBUJO = 30, 85, 148, 232
# The fired alerts' record in the centre's file (Alertas.Alr): id, text, a text, source, a text,
# object, chart, time text, price, line, direction; 448 bytes.
REGISTRO_ALERTA = struct.Struct("<i250s25s25s25s50s25s28sdii")
MARCA_ALERTAS = 0x01524C41
# A point of the maximised chart where the support line goes, from the main window's corner.
SOPORTE = (300, 700)
# The centre's "Disparadas" tab, from the main window's left edge and its bottom edge.
PESTANA_DISPARADAS = (110, 40)


class Alertas(prueba.Prueba):
    def __init__(self, args):
        super().__init__(args)
        self.workspace = os.path.join(self.appdir, "Documentos", "Workspace", "Alertas.fgw")

    # ---- what the user sees of the centre

    def filas_de_la_central(self):
        """The rows of the centre's "Alertas" grid, maximised: each row ends in a line of the grid's
        colour across its "Alerta" column; such a line alone (not one of the tool bars' bands) is
        a row."""
        x, y, _, al = self.d.geometria(self.principal)
        arriba, an, alto = 40, 180, al - 40 - 80
        datos = self.d.pixeles(x + 50, y + arriba, an, alto)
        linea = bytes([192, 192, 192]) * an
        es_linea = []
        for fila in range(alto):
            franja = datos[fila * an * 3:(fila + 1) * an * 3]
            iguales = sum(franja[i * 3:i * 3 + 3] == linea[:3] for i in range(an))
            es_linea.append(iguales >= an * 0.9)
        return sum(1 for f in range(1, alto - 1) if es_linea[f] and not es_linea[f - 1] and not es_linea[f + 1])

    def mostrar_central(self):
        """Shows the centre (a workspace may have brought it back shown already), maximised, and
        waits for it: the main window's title names it."""
        titulo = lambda: self.d.titulo(self.principal)
        # "Gráficos > Central de alertas" hides a centre that shows behind another window: a second
        # time shows it in front.
        for _ in range(2):
            if "Centro de alertas" in titulo():
                break
            self.menu(X_GRAFICOS, "e")
            try:
                self.d.esperar(lambda: "Centro de alertas" in titulo(), 4, "")
            except Fallo:
                pass
        self.d.esperar(lambda: "Centro de alertas" in titulo(), 6, f"la central no se muestra (título «{titulo()}»)")
        if "[Centro de alertas]" not in titulo():
            self.maximizar_activa()
        self.d.esperar(lambda: "[Centro de alertas]" in titulo(), 10,
                       f"la central no se maximiza (título «{titulo()}»)")
        time.sleep(2)  # its one-second redraw

    def contar(self, esperadas, que):
        visto = {}

        def cuenta():
            visto["n"] = self.filas_de_la_central()
            return visto["n"] == esperadas

        try:
            self.d.esperar(cuenta, 8, "")
        except Fallo:
            self.foto(que)
            raise Fallo(f"la central muestra {visto.get('n')} filas y se esperaban {esperadas} ({que})") from None
        self.foto(que)

    def salir_guardando(self):
        """"Archivo > Salir", saving the workspace (named "Alertas" the first time)."""
        self.menu(X_ARCHIVO, "l")

        def nombrar(w):
            self.d.teclas("ctrl+a")
            self.d.escribir("Alertas")
            self.d.teclas("Return")
            time.sleep(1)

        self.atender([(r"^Orvantis$", lambda w: self.d.teclas("Return")),  # "Sí"
                      (r"^Guardar como$", nombrar)],
                     lambda: self.programa.poll() is not None, 30, "el programa no termina tras «Salir»")
        if not os.path.exists(self.workspace):
            raise Fallo(f"no se escribe {self.workspace}")

    def arrancar_con_workspace(self):
        self.arrancar()
        self.entrar()
        self.d.esperar(lambda: self.d.titulo(self.principal).startswith("Alertas :"), 30,
                       f"no se abre el último espacio de trabajo (título «{self.d.titulo(self.principal)}»)")
        time.sleep(2)

    def noticias_no_delante(self, que):
        """The reopened news window has had its queries answered (the urgent items it showed before
        among them) and stays where the workspace put it: it is not the active window."""
        time.sleep(6)
        titulo = self.d.titulo(self.principal)
        self.foto(que)
        if "Noticias" in titulo:
            raise Fallo(f"la ventana de noticias se pone delante al abrir el espacio de trabajo (título «{titulo}»)")

    def menu_de_fila(self, y, *teclas):
        """The context menu of a row of the centre's list in sight, and an item chosen with keys."""
        x, gy, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + 100, gy + y)
        time.sleep(0.5)
        self.d.clic(x + 100, gy + y, 3)
        time.sleep(1)
        self.foto("menu-de-fila")
        self.d.teclas(*teclas)
        time.sleep(1)

    def escribir_disparadas(self, cuantas):
        """The centre's file with `cuantas` fired alerts of the support line of a daily SAN chart, and
        none live (the lines register theirs when their charts open)."""
        ruta = os.path.join(self.appdir, "Datos", "General", "Alertas.Alr")
        ahora = int(time.time())
        datos = struct.pack("<iiii", MARCA_ALERTAS, 500, 0, cuantas)
        for i in range(cuantas):
            registro = REGISTRO_ALERTA.pack(400 + i, "Cruce a la Baja".encode(), b"010001SAN", b"010001SAN", b"",
                                            "Soporte 1".encode(), "SAN Diario".encode(), b"", 3.875 - i / 100, 0, 1)
            datos += struct.pack("<q", ahora - 60 * (cuantas - i)) + registro
        with open(ruta, "wb") as f:
            f.write(datos)

    # ---- the cases

    def alerta_en_soporte(self):
        """A daily chart of SAN with a support line warning both ways: two rows in the centre."""
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        time.sleep(2)
        self.maximizar_activa()
        self.menu(X_DIBUJO, "l", "s")  # Dibujo > Líneas > Soporte
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + SOPORTE[0], y + SOPORTE[1])
        time.sleep(1)
        self.d.doble_clic_en(self.principal, SOPORTE[0] - 100, SOPORTE[1])
        # The property pages are a tool window beside the chart (not a modal box).
        caja = self.d.esperar_ventana(r"^Propiedades del Objeto")
        time.sleep(0.5)
        self.d.comprobar_encima(caja, self.principal)
        self.d.clic_en(caja, 213, 22)  # the "Alertas" page
        time.sleep(0.5)
        self.d.clic_en(caja, 181, 71)  # "Activar" (both crossings are ticked already)
        time.sleep(0.5)
        self.foto("alertas-activadas")
        self.d.clic_en(caja, 187, 157)  # "Aceptar"
        self.d.esperar_cierre(caja)
        self.mostrar_central()
        self.contar(2, "central")

    def noticias_detras(self):
        """A news page: its list shows the demonstration's news, the day before's urgent one among
        them, which brings it to the front once; then the centre is shown in front of it again."""
        self.menu(X_INFORMACION, "n")  # Información > Crear página nueva de noticias
        self.d.esperar(lambda: "Noticias" in self.d.titulo(self.principal), 20,
                       f"no se abre la página de noticias (título «{self.d.titulo(self.principal)}»)")
        time.sleep(4)  # its queries are answered
        self.foto("noticias")
        self.mostrar_central()

    def tres_reinicios(self):
        """Saved in the workspace "Alertas", the program ended; three starts show the same two rows,
        and the news window stays behind."""
        self.salir_guardando()
        for vez in range(1, 4):
            self.arrancar_con_workspace()
            self.noticias_no_delante(f"reabierto-{vez}")
            if vez == 1:
                ventanas = self.ventanas_del_menu()
                if not any("Noticias" in v for v in ventanas):
                    raise Fallo(f"la página de noticias no vuelve con el espacio de trabajo ({ventanas})")
            self.mostrar_central()
            self.contar(2, f"central-reinicio-{vez}")
            if vez < 3:
                self.salir()

    def supr_en_la_central(self):
        """Supr on the first row deletes that alert."""
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + 100, y + 88)  # the first row
        time.sleep(0.5)
        self.d.teclas("Delete")
        self.contar(1, "central-tras-supr")

    def cartera_ctrl_s(self):
        """A new portfolio holding 100 SAN: "Archivo" offers "Guardar" and "Guardar como"; Ctrl+S asks
        its name, saves it in the portfolios' folder, and the window takes the name."""
        self.menu(X_GRAFICOS, *["Down"] * 9, "Return")  # Gráficos > Crear cartera nueva
        self.d.esperar(lambda: "[Cartera" in self.d.titulo(self.principal), 10,
                       f"no se abre la cartera (título «{self.d.titulo(self.principal)}»)")
        time.sleep(1)
        self.comprar_100_san()
        self.menu(X_ARCHIVO)
        time.sleep(0.5)
        self.foto("cartera-archivo")
        self.d.teclas("Escape", "Escape")
        time.sleep(0.5)
        self.guardar_cartera("MiCartera")
        if "[MiCartera.prf]" not in self.d.titulo(self.principal):
            raise Fallo(f"la ventana no toma el nombre guardado (título «{self.d.titulo(self.principal)}»)")
        self.foto("cartera-guardada")

    def lo_borrado_no_vuelve(self):
        """Saved and started again: the one alert left, the deleted one does not come back."""
        self.salir_guardando()
        self.arrancar_con_workspace()
        self.mostrar_central()
        self.contar(1, "central-final")

    def borrar_todas(self):
        """Three fired alerts in the centre's file: a start shows them on "Disparadas", each with its
        object and its chart; "Borrar todas" of the context menu empties "Alertas" (the line's alert
        goes) and "Disparadas"."""
        self.salir_guardando()
        self.escribir_disparadas(3)
        self.arrancar_con_workspace()
        self.mostrar_central()
        self.contar(1, "central-con-disparadas")
        self.menu_de_fila(88, "Down", "Down", "Return")  # "Borrar todas"
        self.contar(0, "alertas-borradas")
        x, y, _, al = self.d.geometria(self.principal)
        self.d.clic(x + PESTANA_DISPARADAS[0], y + al - PESTANA_DISPARADAS[1])
        time.sleep(1)
        self.contar(3, "disparadas")
        # Its seven columns, the object's and the chart's with the alert's texts.
        x, y, an, al = self.d.geometria(self.principal)
        img = Imagen(self.foto("disparadas-columnas"))
        arriba, abajo, b = cabeceras(img, x, y + 60, x + an, y + al, 6)
        if len(b) < 6:
            raise Fallo(f"«Disparadas» muestra {len(b) + 1} columnas y se esperaban 7")
        for columna, que in ((2, "Objeto"), (3, "Gráfico")):
            if not hay_texto(img, b[columna] + 3, b[columna + 1] - 2, abajo + 3, abajo + 16):
                raise Fallo(f"la columna «{que}» de «Disparadas» está vacía")
        self.menu_de_fila(88, "Down", "Down", "Return")  # "Borrar todas"
        self.contar(0, "disparadas-borradas")

    CASOS = ["alerta_en_soporte", "noticias_detras", "tres_reinicios", "supr_en_la_central", "cartera_ctrl_s",
             "lo_borrado_no_vuelve", "borrar_todas"]


if __name__ == "__main__":
    sys.exit(prueba.main(Alertas, __doc__))
