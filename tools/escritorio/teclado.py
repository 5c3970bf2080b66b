#!/usr/bin/env python3
"""The keyboard, the focus and the windows as on the desktop the program was made for.

A session of the desktop test (prueba.py) with cases of its own: the menu bar walked from the
keyboard (Alt+letter, Alt alone, F10, the arrows between menus, the accelerators first); every
underlined letter of the menu bar opening its own menu, with no document and with a chart; the
keyboard back in a quote table after its box; "n" choosing "No" in a message box; Tab marking the
focused control of a dialog; the wheel and the arrows reaching the chart after a menu command, also
once "Posiciones" or a dialog was closed; a text label of two lines typed and recoloured through
the font dialog; and the code editor as a window of its own (no owner, its own menus from the
keyboard, under the workstation once that is clicked, minimised alone).

    tools/escritorio/teclado.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402


def distintos(a, b):
    """How many pixels two captures of the same rectangle (raw RGB) differ in."""
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


class Teclado(prueba.Prueba):
    CASOS = ["menus_con_el_teclado", "letras_sin_documento", "foco_tras_la_caja_de_la_tabla", "no_en_la_caja",
             "foco_en_el_dialogo", "letras_con_grafico", "rueda_tras_un_menu", "etiqueta_en_color", "editor_aparte"]

    def zona(self, w):
        x, y, an, al = self.d.geometria(w)
        return self.d.pixeles(x, y, an, al)

    def menus_con_el_teclado(self):
        """Alt+A opens "Archivo"; Left goes round to "Ayuda", whose "&Tip del dia" its letter
        chooses. Alt alone selects the bar, "u" opens "Ay&uda" there. F10, Right and Down open
        "Gráficos" with its first item selected; Enter runs it. Alt+G is an accelerator: it opens
        "Insertar serie de precios" ("Grá&ficos" underlines the F)."""
        self.d.activar(self.principal)
        self.d.teclas("alt+a")
        time.sleep(0.5)
        self.foto("archivo-con-alt-a")
        self.d.teclas("Left")
        time.sleep(0.5)
        self.foto("ayuda-por-la-izquierda")
        self.d.teclas("t")
        tip = self.caja(r"^Tip del día$", "tip-desde-el-menu")
        self.d.activar(tip)
        self.d.teclas("Escape")
        self.d.esperar_cierre(tip)

        self.d.activar(self.principal)
        self.d.teclas("alt")
        time.sleep(0.5)
        self.foto("barra-con-alt")
        self.d.teclas("u")
        time.sleep(0.5)
        self.d.teclas("t")
        tip = self.caja(r"^Tip del día$", "tip-desde-la-barra")
        self.d.activar(tip)
        self.d.teclas("Escape")
        self.d.esperar_cierre(tip)

        self.d.activar(self.principal)
        self.d.teclas("F10", "Right", "Down")
        time.sleep(0.5)
        self.foto("graficos-con-f10")
        self.d.teclas("Return")
        serie = self.caja(r"^Insertar serie de precios$", "serie-desde-el-menu")
        self.d.activar(serie)
        self.d.teclas("Escape")
        self.d.esperar_cierre(serie)

        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        serie = self.caja(r"^Insertar serie de precios$", "serie-con-alt-g")
        self.d.activar(serie)
        self.d.teclas("Escape")
        self.d.esperar_cierre(serie)

    def izquierda_del_menu(self, base, fila):
        """The left edge of the pop-up that covers the row of the tool bar under the menu bar (the
        first column that differs from `base`), or None when none opened."""
        x, y, an, _ = self.d.geometria(self.principal)
        ahora = self.d.pixeles(x, y + fila, an, 6)
        for c in range(an):
            if any(base[3 * (f * an + c):3 * (f * an + c) + 3] != ahora[3 * (f * an + c):3 * (f * an + c) + 3]
                   for f in range(6)):
                return c
        return None

    def letras_abren_sus_menus(self, letras, que):
        """Alt and each underlined letter of the bar, in the bar's order, opens a menu of its own:
        one pop-up each, each to the right of the one before."""
        fila = 32  # the tool bar under the menu bar, where every pop-up opens
        self.d.activar(self.principal)
        time.sleep(0.5)
        x, y, an, _ = self.d.geometria(self.principal)
        base = self.d.pixeles(x, y + fila, an, 6)
        anterior = -1
        for letra in letras:
            self.d.activar(self.principal)
            self.d.teclas(f"alt+{letra}")
            time.sleep(0.8)
            izquierda = self.izquierda_del_menu(base, fila)
            self.foto(f"{que}-alt-{letra}")
            self.d.teclas("Escape", "Escape")
            time.sleep(0.5)
            if izquierda is None:
                raise Fallo(f"{que}: Alt+{letra.upper()} no abre ningún menú")
            if izquierda <= anterior:
                raise Fallo(f"{que}: Alt+{letra.upper()} no abre el menú de su letra (se abre en x={izquierda})")
            anterior = izquierda
            otras = [t for w, t in self.d.ventanas() if w != self.principal]
            if otras:
                raise Fallo(f"{que}: Alt+{letra.upper()} abre una ventana: {otras}")

    def letras_sin_documento(self):
        """With no document window every letter underlined in the menu bar ("&Archivo",
        "Grá&ficos", "Infor&mación", "Pr&ogramación", "Visuali&zar", "&Ventana", "Ay&uda") opens
        its own menu: no accelerator takes it."""
        self.letras_abren_sus_menus("afmozvu", "sin-documento")

    def letras_con_grafico(self):
        """With a chart the chart's own menus join the bar ("&Hojas", "Inse&rtar", "&Dibujo",
        "A&justes", "P&lantillas"): every letter still opens its own menu."""
        self.letras_abren_sus_menus("afhrdjlmozvu", "con-grafico")

    def primera_celda_de_codigo(self):
        """The middle of the new table's first code cell: the first pale yellow of the code column
        below the tool bars."""
        x, y, an, al = self.d.geometria(self.principal)
        datos = self.d.pixeles(x, y, an, al)
        for fila in range(60, al):
            for col in range(an):
                if tuple(datos[(fila * an + col) * 3:(fila * an + col) * 3 + 3]) == (255, 255, 220):
                    return x + col + 20, y + fila + 6
        raise Fallo("no se encuentra la columna de códigos de la tabla")

    def foco_tras_la_caja_de_la_tabla(self):
        """Digits alone typed into a new quote table's code cell: "Error en la búsqueda". Once the
        box is answered the keyboard is back in the table: "SAN" typed then fills the row, and the
        main tool bar's lists are as they were."""
        self.crear_tabla()
        x, y, _, _ = self.d.geometria(self.principal)
        celda = self.primera_celda_de_codigo()
        barra = (x, y + 26, 900, 22)  # the main tool bar's lists
        lista = self.d.pixeles(*barra)
        self.teclear_en_celda(*celda, "123")
        caja = self.d.esperar_ventana(r"^Orvantis$")  # answered from the keyboard alone: no click
        time.sleep(0.5)
        self.foto("error-en-la-busqueda")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        time.sleep(1)
        self.d.escribir("SAN")
        self.d.teclas("Return")
        time.sleep(3)
        self.foto("tabla-tras-la-caja")
        nombre = self.d.pixeles(celda[0] + 40, celda[1] - 6, 110, 12)  # the symbol's name, in blue
        azules = sum(1 for i in range(0, len(nombre), 3)
                     if nombre[i + 2] > 150 and nombre[i] < 100 and nombre[i + 1] < 100)
        if azules < 20:
            raise Fallo("tras la caja de la tabla lo tecleado no llega a la tabla")
        if distintos(lista, self.d.pixeles(*barra)) > 30:
            raise Fallo("tras la caja de la tabla lo tecleado llega a la barra de herramientas")

    def no_en_la_caja(self):
        """"Archivo > Servidor de datos" asks "¿ Desea realmente dejar de recibir información ?";
        "n" answers "No" (the box carries its buttons' mnemonics)."""
        self.d.activar(self.principal)
        self.d.teclas("alt+a", "s")
        caja = self.caja(r"^Orvantis$", "dejar-de-recibir")
        self.d.activar(caja)
        self.d.teclas("n")
        try:
            self.d.esperar_cierre(caja, 5)
        except Fallo:
            raise Fallo("«n» no elige «No» en la caja") from None
        time.sleep(1)
        if self.d.buscar(r"^Conexión$"):
            raise Fallo("«n» dejó de recibir información")

    def foco_en_el_dialogo(self):
        """In "Insertar serie de precios" every Tab moves a mark that shows: the caret and the
        selected text of the field, the dotted rectangle of the list's current item and of the
        buttons, the selected text of the compression list. Then the chart of SAN opens."""
        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        serie = self.caja(r"^Insertar serie de precios$", "serie")
        self.d.activar(serie)
        time.sleep(0.5)
        antes = self.zona(serie)
        for paso in range(5):
            self.d.teclas("Tab")
            time.sleep(0.6)
            despues = self.zona(serie)
            self.foto(f"tab-{paso + 1}")
            if distintos(antes, despues) < 20:
                raise Fallo(f"el tabulador {paso + 1} mueve el foco sin que se vea")
            antes = despues
        # Five steps go round the dialog's five stops, back to the field: the code typed there.
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        time.sleep(1)
        self.maximizar_activa()

    def abrir_grafico(self):
        """F10 and the arrows open the chart's "A&justes", the sixth menu of the bar."""
        self.d.activar(self.principal)
        self.d.teclas("F10", *["Right"] * 5, "Down")
        time.sleep(0.5)

    def rueda_tras_un_menu(self):
        """"Ajustes > Quitar barras al gráfico" from the keyboard; then the wheel and the arrows
        move the chart with no click on it. So they do after "Posiciones" is closed with Escape
        and "Añadir más barras al gráfico" chosen, and after the dialog of "Insertar Indicador" is
        closed and the bars taken away again: the keyboard goes back to the chart."""
        for que, antes_del_menu, abajo in (("", None, 3), ("tras Posiciones", self.posiciones_con_escape, 2),
                                           ("tras un diálogo", self.insertar_indicador_con_escape, 3)):
            if antes_del_menu:
                antes_del_menu()
            self.rueda_y_flechas(que, abajo)

    def posiciones_con_escape(self):
        self.d.activar(self.principal)
        self.d.teclas("alt+p")
        caja = self.d.esperar_ventana(r"^Posiciones de oferta y demanda$")
        time.sleep(1)
        self.d.activar(caja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(caja)
        time.sleep(1)

    def insertar_indicador_con_escape(self):
        self.d.activar(self.principal)
        self.d.teclas("alt+i")
        caja = self.d.esperar_ventana(r"^Insertar indicador$", 90)
        time.sleep(1)
        self.d.activar(caja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(caja)
        time.sleep(1)

    def rueda_y_flechas(self, que, abajo):
        """The item `abajo` places below the first of "Ajustes", then the wheel and the arrows."""
        tras = f" {que}" if que else ""
        self.d.activar(self.principal)
        self.abrir_grafico()
        self.d.teclas(*["Down"] * abajo)
        time.sleep(0.5)
        self.foto("menu-ajustes")
        self.d.teclas("Return")
        time.sleep(1)
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + an // 2, y + al // 2)
        time.sleep(1)
        zona = (x + 40, y + 150, an - 200, al - 300)
        antes = self.d.pixeles(*zona)
        for _ in range(6):
            self.d._x("xdotool", "click", "4")
            time.sleep(0.15)
        time.sleep(1)
        despues = self.d.pixeles(*zona)
        self.foto("rueda")
        if distintos(antes, despues) < 3000:
            raise Fallo(f"tras una orden del menú{tras} la rueda no mueve el gráfico")
        self.d.teclas("Left", "Left", "Left", "Left", "Left")
        time.sleep(1)
        flechas = self.d.pixeles(*zona)
        self.foto("flechas")
        if distintos(despues, flechas) < 3000:
            raise Fallo(f"tras una orden del menú{tras} las flechas no mueven el gráfico")

    def etiqueta_en_color(self):
        """A text label of two lines ("Dibujo > Herramientas > Texto"): both show while typed.
        Its properties' "Fuente" row opens the font dialog, whose colour list ("&Color:") makes it
        red."""
        self.d.activar(self.principal)
        self.d.teclas("alt+d", "h", "Return")
        x, y, an, al = self.d.geometria(self.principal)
        cx, cy = x + an // 2, y + al - 160
        self.d.clic(cx, cy)
        time.sleep(0.5)
        self.d.escribir("Primera")
        self.d.teclas("Return")
        self.d.escribir("Segunda")
        time.sleep(0.8)
        self.foto("etiqueta-tecleada")
        if self.lineas_con_tinta(cx - 4, cy - 4, 160, 70, lambda p: max(p) < 120) < 2:
            raise Fallo("mientras se teclea la etiqueta solo se ve una de sus dos líneas")
        self.d.teclas("Escape")
        time.sleep(0.8)
        self.abrir_grafico()
        self.d.teclas(*["Down"] * 7, "Return")  # "Configurar objeto..."
        hoja = self.d.esperar_ventana(r"^Propiedades del Objeto")  # modeless: the chart stays usable
        time.sleep(0.5)
        self.foto("propiedades-etiqueta")
        self.d.activar(hoja)
        self.d.teclas("ctrl+Tab", "Tab", "space")  # the "Fuente" page, its row's button
        fuente = self.caja(r"^Fuente$", "dialogo-fuente", duena=hoja)
        self.d.activar(fuente)
        self.d.teclas("alt+c", "r")  # "&Color:", "Rojo"
        time.sleep(0.5)
        self.foto("fuente-en-rojo")
        self.d.teclas("Return")
        self.d.esperar_cierre(fuente)
        self.d.activar(hoja)
        self.d.teclas("Tab", "Return")  # "Aceptar"
        self.d.esperar_cierre(hoja)
        time.sleep(1)
        self.foto("etiqueta-roja")
        rojo = lambda p: p[0] > 180 and p[1] < 80 and p[2] < 80  # noqa: E731
        if self.lineas_con_tinta(cx - 4, cy - 4, 160, 70, rojo) < 2:
            raise Fallo("la etiqueta no toma el color elegido en el diálogo de fuente")

    def lineas_con_tinta(self, x, y, an, al, tinta):
        """How many bands of rows with ink (separated by rows without) a rectangle shows."""
        datos = self.d.pixeles(x, y, an, al)
        bandas, dentro = 0, False
        for fila in range(al):
            hay = any(tinta(datos[(fila * an + c) * 3:(fila * an + c) * 3 + 3]) for c in range(an))
            if hay and not dentro:
                bandas += 1
            dentro = hay
        return bandas

    def editor_aparte(self):
        """"Programación > Crear Indicador con Visual Basic" opens the code editor: a window of its
        own (no WM_TRANSIENT_FOR, on the task bar), whose "File" opens with Alt+F. A click on the
        workstation brings it above the editor; the editor minimised goes alone."""
        self.d.activar(self.principal)
        self.d.teclas("alt+o", "Down", "Return")  # "Pr&ogramación": Alt+P is an accelerator
        caja = self.caja(r"^Nuevo indicador$", "nuevo-indicador")
        self.d.activar(caja)
        self.d.escribir("AbMedia")
        self.d.teclas("Tab", "ctrl+a")
        self.d.escribir("AbMedia")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        editor = self.d.esperar_ventana(r"Editor de c.digo", 20)
        time.sleep(1)
        if self.d.duena(editor):
            raise Fallo(f"el editor es transitorio para {hex(self.d.duena(editor))}")
        estado = self.d.estado(editor)
        if "SKIP_TASKBAR" in estado or "MODAL" in estado:
            raise Fallo(f"el editor no es una ventana de la barra de tareas: {estado.strip()}")
        self.d.activar(editor)
        self.d.teclas("alt+f")
        time.sleep(0.5)
        self.foto("editor-file-con-alt-f")
        self.d.teclas("o")  # "&Open Project..."
        abrir = self.d.esperar_ventana(r"^(Abrir|Open)", 10)
        self.foto("editor-abrir-proyecto")
        self.d.activar(abrir)
        self.d.teclas("Escape")
        self.d.esperar_cierre(abrir)

        self.d.activar(editor)
        x, y, an, al = self.d.geometria(self.principal)
        self.d.clic(x + an - 60, y + al - 60)  # the workstation, beside the editor
        time.sleep(1)
        orden = self.d.apiladas()
        if orden.index(self.principal) < orden.index(editor):
            raise Fallo("un clic en la estación no la pone sobre el editor")
        self.foto("estacion-sobre-el-editor")

        self.d.activar(editor)
        self.d._x("xdotool", "windowminimize", str(editor))
        self.d.esperar(lambda: "HIDDEN" in self.d.estado(editor), 10, "el editor no se minimiza")
        time.sleep(1)
        if not self.d.visible(self.principal):
            raise Fallo("minimizar el editor minimiza también la estación")
        self.foto("editor-minimizado")
        self.d.activar(editor)
        self.d.esperar(lambda: self.d.visible(editor), 10, "el editor no vuelve")
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: not self.d.visible(editor) or editor not in self.d.apiladas(), 10,
                       "el editor no se cierra")


if __name__ == "__main__":
    sys.exit(prueba.main(Teclado, __doc__))
