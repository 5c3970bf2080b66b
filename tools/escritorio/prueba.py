#!/usr/bin/env python3
"""The desktop test: the real workstation driven as a new user drives it.

On a virtual display (Xvfb) under a window manager (openbox), with fresh XDG folders, it starts
`orvantis`, logs in, closes the tip of the day, opens a chart and adds an indicator, opens the
program's dialogs, message boxes and file dialogs from its menus and keys, clicks the main window
beside each and checks, from the window manager's own list, that each box is transient for the
main window and stays above it; saves the chart, closes it, opens it again and ends the program
through "Archivo > Salir". Then it starts the data server's symbol editor beside the running
workstation and checks that the workstation never covers it and that the editor's own dialogs
stay above the editor. Last, a chart with an average over the prices, the sample trading system and
a text label is saved, closed and opened again, and its area must look the same. Last, a new
workspace with a window of every kind a user opens from the menus is saved, the program ended and
started again, and every window must come back.

    tools/escritorio/prueba.py --programa build/app/orvantis --livaro build/livaro/app/livaro

Screenshots of every step and the programs' logs stay in the folder it prints (--carpeta).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from escritorio import Escritorio, Fallo, carpeta_temporal  # noqa: E402

PRINCIPAL = r"Orvantis  2\.0"
# A new table's first code cell, from the main window's corner (the new chart window cascades below the
# reopened chart).
TABLA_CELDA = (136, 197)
# Where the quote viewer is left, away from the menus (its top-left corner).
VISOR = (660, 848)


class Prueba:
    def __init__(self, args):
        self.args = args
        self.carpeta = args.carpeta or carpeta_temporal("escritorio-")
        os.makedirs(self.carpeta, exist_ok=True)
        # The pictures of an earlier run would mix with this one's.
        for nombre in os.listdir(self.carpeta):
            if re.fullmatch(r"\d{2,}-.*\.png", nombre):
                os.remove(os.path.join(self.carpeta, nombre))
        self.home = os.path.join(self.carpeta, "home")
        shutil.rmtree(self.home, ignore_errors=True)
        runtime = os.path.join(self.carpeta, "run")
        shutil.rmtree(runtime, ignore_errors=True)
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        self.entorno = {
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": runtime,
            "ORV_LIVARO": os.path.abspath(args.livaro),
        }
        self.appdir = os.path.join(self.entorno["XDG_DATA_HOME"], "orvantis")
        self.d = None
        self.principal = None
        self.casos = args.casos.split(",") if args.casos else self.CASOS
        for caso in self.casos:
            if caso not in self.CASOS:
                raise SystemExit(f"no hay un caso «{caso}»: {', '.join(self.CASOS)}")
        self.paso = 0
        # Where "Programación" lies in the main window's menu bar, and the line of the new
        # indicator's "With App" in OnCalculateBar.
        self.x_programacion = 227
        self.linea_with_app = 11
        self.recibiendo = True

    # ---- steps

    def foto(self, que):
        self.paso += 1
        return self.d.foto(f"{self.paso:02d}-{que}")

    def caja(self, patron, que, duena=None):
        """Waits for a box, checks it above its owner, clicks the owner beside it, checks again."""
        duena = duena or self.principal
        caja = self.d.esperar_ventana(patron)
        time.sleep(0.5)
        self.foto(que)
        self.d.comprobar_encima(caja, duena)
        self.clic_al_lado(caja, duena)
        self.d.comprobar_encima(caja, duena)
        try:
            self.d.esperar(lambda: self.d.activa() == caja, 5, "")
        except Fallo:
            activa = self.d.activa()
            raise Fallo(f"«{self.d.titulo(caja)}» no recupera el foco tras un clic en su dueña (lo tiene "
                        f"«{self.d.titulo(activa) if activa else ''}», {hex(activa or 0)})")
        return caja

    def clic_al_lado(self, caja, duena):
        """A click on the owner where the box is not (the owner's bottom-left corner)."""
        x, y, an, al = self.d.geometria(duena)
        cx, cy, can, cal = self.d.geometria(caja)
        px, py = x + 40, y + al - 60
        if cx <= px <= cx + can and cy <= py <= cy + cal:
            px = x + an - 40
        self.d.clic(px, py)
        time.sleep(0.8)

    def menu(self, x, *teclas):
        """Opens a menu of the menu bar with a click and chooses an item with keys (its mnemonic,
        or arrows and Return)."""
        self.d.activar(self.principal)
        gx, gy, _, _ = self.d.geometria(self.principal)
        self.d.clic(gx + x, gy + 12)
        time.sleep(0.4)
        self.d.teclas(*teclas)

    def responder(self, caja, tabuladores):
        """Presses the button `tabuladores` places after the default one."""
        self.d.activar(caja)
        for _ in range(tabuladores):
            self.d.teclas("Tab")
        self.d.teclas("space")
        self.d.esperar_cierre(caja)

    # ---- the user's session

    def arrancar(self):
        # A start after the program ended comes up on the same desktop.
        if self.d is None:
            self.d = Escritorio(self.carpeta)
        self.programa = self.d.lanzar([os.path.abspath(self.args.programa)], env=self.entorno,
                                      salida=os.path.join(self.carpeta, "orvantis.log"))
        self.principal = self.d.esperar_ventana(PRINCIPAL, 60)

    def entrar(self):
        self.caja(r"^Conexión$", "conexion")
        self.d.escribir("demo")
        self.d.teclas("Return")
        self.caja(r"^Tip del día$", "tip")
        self.d.teclas("Escape")
        self.d.esperar(lambda: not self.d.buscar(r"^Tip del día$"), 10, "el tip del día no se cierra")

    def grafico_con_indicador(self):
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        self.d.teclas("alt+i")
        caja = self.caja(r"^Insertar indicador$", "indicador")
        self.d.activar(caja)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.foto("grafico")

    def pixeles_rojos(self, ruta, x, y, an, al):
        """How many pure red pixels (a user indicator's first line and its caption) the rectangle
        of a screenshot holds."""
        salida = subprocess.run(["convert", ruta, "-crop", f"{an}x{al}+{x}+{y}", "+repage", "txt:-"],
                                capture_output=True, text=True, check=True).stdout
        return salida.count("#FF0000")

    def indicador_de_usuario(self):
        """A user indicator from nothing: "Programación > Crear Indicador con Visual Basic" with a
        code and a file name, one line of code in the editor that opens, the editor's Save (where
        the dialog said, no file dialog) and Make (built and in the catalog)."""
        self.menu(self.x_programacion, "Down", "Down", "Return")
        caja = self.caja(r"^Nuevo indicador$", "nuevo-indicador")
        self.d.activar(caja)
        self.d.escribir("AaMedia")  # the code, first field
        self.d.teclas("Tab")
        self.d.teclas("ctrl+a")
        self.d.escribir("AaMedia")  # the file name
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        editor = self.d.esperar_ventana(r"Editor de c.digo", 20)
        time.sleep(1)
        self.d.activar(editor)
        # The template's OnCalculateBar holds "With App" / "End With": the value goes between.
        # The click first, the keys once it has landed: a click still waiting while the editor
        # settles after it opened would put the cursor back where it points after the keys moved
        # it. The status bar's "Ln n, Col m" says when it has.
        ex, ey, ean, eal = self.d.geometria(editor)
        posicion = lambda: self.d.pixeles(ex + ean - 225, ey + eal - 22, 128, 16)  # noqa: E731
        antes = posicion()
        self.d.clic_en(editor, 600, 240)  # into the code pane
        self.d.esperar(lambda: posicion() != antes, 30, "el editor no pone el cursor donde se pulsa")
        time.sleep(0.5)
        self.d.teclas("ctrl+Home")
        time.sleep(0.5)
        for _ in range(self.linea_with_app - 1):
            self.d.teclas("Down")
            time.sleep(0.15)
        self.d.teclas("End", "Return")
        self.d.escribir(".SetIndicatorValue .Close(0)")
        self.foto("codigo-del-indicador")
        self.d.clic_en(editor, 60, 35)  # "Save AaMedia" on the editor's tool bar
        ruta = os.path.join(self.appdir, "Documentos", "Vba", "Indicadores", "AaMedia.vba")
        self.d.esperar(lambda: os.path.exists(ruta), 10, f"«Guardar» no escribe {ruta}")
        if self.d.buscar(r"^(Guardar como|Save As)"):
            raise Fallo("«Guardar» pregunta otra vez dónde, tras el diálogo del proyecto nuevo")
        self.d.clic_en(editor, 18, 12)  # File
        time.sleep(0.4)
        self.d.teclas("k")  # Ma&ke...
        biblioteca = os.path.join(self.appdir, "Documentos", "Vba", "Indicadores", "AAMEDIA.DLL")
        self.d.esperar(lambda: os.path.exists(biblioteca), 90, f"«Make» no construye {biblioteca}")
        self.foto("indicador-construido")
        self.d.activar(editor)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: not self.d.visible(editor) or editor not in self.d.apiladas(), 10,
                       "el editor no se cierra")

    def colocar_indicador_de_usuario(self):
        """The user indicator built before, placed from "Insertar indicador" on the open chart."""
        x, y, an, al = self.d.geometria(self.principal)
        antes = self.pixeles_rojos(self.d.foto("antes-del-indicador"), x, y, an, al)
        self.d.activar(self.principal)
        self.d.teclas("alt+i")
        caja = self.caja(r"^Insertar indicador$", "insertar-de-usuario")
        self.d.activar(caja)
        self.d.escribir("AaM")  # the list finds AaMedia.vba as the user types its name
        time.sleep(0.3)
        self.foto("lista-con-el-indicador")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 30)
        time.sleep(2)
        despues = self.pixeles_rojos(self.d.foto("indicador-de-usuario"), x, y, an, al)
        if despues <= antes + 50:
            raise Fallo(f"el indicador de usuario no se ve en el gráfico ({antes} píxeles rojos antes, {despues} después)")

    def inspector(self):
        """"Ajustes > Inspector": the floating inspector shows over the chart at the first move,
        above the main window, and stays there after a click on the chart."""
        self.menu(280, "Down", "Down", "Return")
        x, y, an, al = self.d.geometria(self.principal)
        cx, cy = x + an // 3, y + al // 3  # over the chart's prices
        for dx in (0, 20, 40):
            self.d.mover(cx + dx, cy)
        ventana = self.d.esperar_ventana(r"^Inspector$", 10)
        self.foto("inspector")
        self.d.comprobar_encima(ventana, self.principal)
        self.d.clic(x + an // 3, y + al // 2)
        self.d.comprobar_encima(ventana, self.principal)
        self.menu(280, "Down", "Down", "Return")
        self.d.esperar_cierre(ventana)

    def procesos_livaro(self):
        """The data servers of this user (their environment names this test's runtime folder)."""
        runtime = self.entorno["XDG_RUNTIME_DIR"].encode()
        hallados = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    orden = f.read().split(b"\0")
                with open(f"/proc/{pid}/environ", "rb") as f:
                    propio = b"XDG_RUNTIME_DIR=" + runtime + b"\0" in f.read()
            except OSError:
                continue
            if propio and orden and os.path.basename(orden[0]) == b"livaro" and b"--editor" not in orden:
                hallados.append(int(pid))
        return hallados

    def servidor_perdido(self):
        """The data server dies under a running chart: the loss shows with no box, and the
        workstation starts the server again and logs in again by itself with the session's user
        and password, with no box either (although the new user's profile asks for the password at
        every login): the chart ticks again within 10 s of the kill."""
        servidores = self.procesos_livaro()
        if not servidores:
            raise Fallo("no corre ningún servidor de datos de este usuario")
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + 40, y + al - 10)  # the pointer on the status bar: the captions show the last bar
        for pid in servidores:
            os.kill(pid, 9)
        muerte = time.time()

        def sin_cajas():
            otras = [t for w, t in self.d.ventanas() if w != self.principal]
            if otras:
                raise Fallo(f"la pérdida del servidor abre una ventana: {otras} "
                            f"({time.time() - muerte:.1f} s tras la muerte del servidor)")

        # The client sees the loss within 2 s (its own test holds it to that); the title says so at
        # the main window's next refresh (every 1.5 s), later on a loaded machine. A new server may
        # already be there and logged in by then: the loss went by between two refreshes.
        def nuevo_servidor():
            return [p for p in self.procesos_livaro() if p not in servidores]

        self.d.esperar(lambda: sin_cajas() or "Sin conexión" in self.d.titulo(self.principal) or nuevo_servidor(), 5,
                       f"la pérdida del servidor no se ve (título «{self.d.titulo(self.principal)}»)")
        self.foto("servidor-perdido")
        # Back by itself: a new server, logged in, the title live again.
        self.d.esperar(lambda: sin_cajas() or ("Sin conexión" not in self.d.titulo(self.principal)
                                               and self.procesos_livaro()),
                       max(0.0, muerte + 10 - time.time()),
                       f"el servidor de datos no vuelve en 10 s (título «{self.d.titulo(self.principal)}»)")
        vuelto = time.time() - muerte
        # And the chart ticks: its last bar and the captions that show it change.
        zona = (x + 20, y + 110, an - 40, al - 160)
        antes = self.d.pixeles(*zona)
        self.d.esperar(lambda: sin_cajas() or self.d.pixeles(*zona) != antes, max(0.0, muerte + 10 - time.time()),
                       f"el gráfico no se mueve en los 10 s tras la muerte del servidor (vuelto a los {vuelto:.1f} s)")
        print(f"servidor perdido: vuelto a los {vuelto:.1f} s, el gráfico se mueve a los {time.time() - muerte:.1f} s")
        sin_cajas()
        self.foto("servidor-recuperado")

    def pregunta_del_servidor(self):
        self.menu(30, "s")  # Archivo > Servidor de datos
        caja = self.caja(r"^Orvantis$", "dejar-de-recibir")
        self.d.activar(caja)
        self.d.teclas("Escape")  # "No": the program stays connected
        self.d.esperar_cierre(caja)

    def posiciones(self):
        self.d.teclas("alt+p")
        caja = self.d.esperar_ventana(r"^Posiciones de oferta y demanda$")
        self.d.comprobar_encima(caja, self.principal)
        self.d.clic_en(caja, 120, 20)  # its symbol field
        self.clic_al_lado(caja, self.principal)
        self.d.comprobar_encima(caja, self.principal)
        self.foto("posiciones")
        self.d.activar(caja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(caja)

    def colores(self, ruta, x, y, an, al):
        """How many colours a rectangle of a screenshot holds (one or two: an empty block)."""
        r = subprocess.run(["convert", ruta, "-crop", f"{an}x{al}+{x}+{y}", "+repage", "-format", "%k", "info:"],
                           capture_output=True, text=True, check=True)
        return int(r.stdout.strip() or 0)

    def brillo(self, ruta, x, y, an, al):
        """The mean brightness of a rectangle of a screenshot, 0 (black) to 1 (white)."""
        r = subprocess.run(["convert", ruta, "-crop", f"{an}x{al}+{x}+{y}", "+repage", "-format", "%[fx:mean]", "info:"],
                           capture_output=True, text=True, check=True)
        return float(r.stdout.strip() or 1)

    def crear_tabla(self, con_tip=True, al_tip=None):
        """"Gráficos > Crear Tabla": a new, empty quote table in a chart window. The typing tip
        comes with the first table of a session only; al_tip, given, looks at it before it closes."""
        self.menu(85, "Down", "Down", "Down")  # Gráficos > Crear Tabla
        self.foto("menu-graficos")
        self.d.teclas("Return")
        # The new table first offers the open-table dialog (cancelled, it starts empty), then the
        # typing tip ("Información", closed with its "Aceptar").
        limite = time.time() + (20 if con_tip else 8)
        tip = False
        while not tip and time.time() < limite:
            # The open-table dialog is modal over the tip: it is answered first.
            for w, t in sorted(self.d.ventanas(), key=lambda v: v[1] == "Información"):
                if w == self.principal:
                    continue
                self.foto("crear-tabla")
                tip = tip or t == "Información"
                if t == "Información" and al_tip:
                    al_tip(w)
                # The key goes to the box once the window manager has given it the keyboard: a box
                # still open after a while gets it again.
                for intento in range(3):
                    self.d.activar(w)
                    time.sleep(0.3)
                    self.d.teclas("Return" if t == "Información" else "Escape")
                    try:
                        self.d.esperar_cierre(w, 4 if intento < 2 else 10)
                        break
                    except Fallo:
                        if intento == 2:
                            raise
            time.sleep(0.5)
        if con_tip and not tip:
            raise Fallo("«Crear Tabla» no muestra el tip de la tabla")

    def tabla_y_busqueda(self):
        """A new quote table: a bare code typed into its first row finds its symbol with no box, and
        "Buscar Símbolo ..." of its menu opens "Buscar símbolos ...", whose results show as rows
        (check boxes, codes, names) once a name with accents is searched, not as a grey block."""
        self.crear_tabla()
        x, y, an, al = self.d.geometria(self.principal)
        self.foto("tabla-nueva")
        # The table fills the new chart window: its first code cell lies below the headings.
        fila = (x + TABLA_CELDA[0], y + TABLA_CELDA[1])
        # A click makes it the current cell; what is typed then goes into its edit.
        self.d.clic(*fila)
        time.sleep(1)
        self.d.clic(*fila)
        time.sleep(0.5)
        self.d.escribir("SAN")
        self.d.teclas("Return")
        time.sleep(3)
        ruta = self.foto("tabla-san")
        otras = [t for w, t in self.d.ventanas() if w != self.principal]
        if otras:
            raise Fallo(f"un código tecleado en la tabla abre una ventana: {otras}")
        if ruta and self.colores(ruta, fila[0] + 30, fila[1] - 6, 110, 12) < 4:  # its name
            raise Fallo("la fila de la tabla no muestra el símbolo tecleado")
        caja, punto = self.buscar_simbolos_desde(*fila)
        # The name as the keyboard of the virtual display types it: xdotool cannot type "ó" into the
        # program there, and the search takes a name with or without its accents alike.
        self.buscar_en_dialogo(punto, 38, "telefonica")  # "Nombre"
        ruta = self.foto("buscar-telefonica")
        gx, gy = punto(10, 112)
        gx2, gy2 = punto(200, 236)
        if ruta and self.colores(ruta, gx, gy, gx2 - gx, gy2 - gy) < 6:
            raise Fallo("«Buscar símbolos» muestra sus resultados como un bloque gris")
        # "*" stands for any text, and a search that finds nothing empties the list with no box.
        for texto, encuentra in (("tele*", True), ("zzqqzz", False)):
            self.buscar_en_dialogo(punto, 38, texto)
            ruta = self.foto("buscar-" + texto.replace("*", "-estrella"))
            otras = [t for w, t in self.d.ventanas() if w not in (self.principal, caja)]
            if otras:
                raise Fallo(f"buscar «{texto}» abre {otras}")
            if encuentra and ruta and self.colores(ruta, gx, gy, gx2 - gx, gy2 - gy) < 6:
                raise Fallo(f"buscar «{texto}» no encuentra nada")
        self.d.activar(caja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(caja)

    def buscar_simbolos_desde(self, x, y):
        """"Buscar Símbolo ...", the first item of the menu of the table cell at (x, y): the dialog
        "Buscar símbolos ..." and what takes its dialog units to points of the screen. A loaded
        machine may show the menu late: the right click is given a second chance before the dialog
        is missed."""
        for _ in range(2):
            self.d.clic(x, y, 3)
            time.sleep(1.5)
            self.d.teclas("Down", "Return")
            limite = time.time() + 8
            while time.time() < limite and not self.d.buscar(r"^Buscar símbolos \.\.\.$"):
                time.sleep(0.3)
            if self.d.buscar(r"^Buscar símbolos \.\.\.$"):
                break
            self.d.teclas("Escape")
        caja = self.caja(r"^Buscar símbolos \.\.\.$", "buscar-simbolos")
        cx, cy, can, cal = self.d.geometria(caja)
        dx, dy = can / 334.0, cal / 262.0  # the dialog's units
        return caja, lambda u, v: (int(cx + u * dx), int(cy + v * dy))

    def buscar_en_dialogo(self, punto, v, texto):
        """In "Buscar símbolos ...": the search by code (v 22) or by name (v 38), its text, "Buscar ..."
        and the answers' time to come."""
        self.d.clic(*punto(20, v))
        self.d.clic(*punto(148, v))  # its text
        self.d.teclas("ctrl+a")
        self.d.escribir(texto)
        self.d.clic(*punto(300, 15))  # "Buscar ..."
        time.sleep(3)

    def teclear_en_celda(self, x, y, texto):
        """A click makes the cell current, a second one starts its edit, the text goes in."""
        self.d.clic(x, y)
        time.sleep(1)
        self.d.clic(x, y)
        time.sleep(0.5)
        self.d.escribir(texto)
        self.d.teclas("Return")
        time.sleep(1.5)

    def menu_de_celda(self, x, y, abajo):
        """The quote table's menu of a cell, and its item `abajo` places down."""
        self.d.clic(x, y)
        time.sleep(0.5)
        self.d.clic(x, y, 3)
        time.sleep(1.5)
        self.d.teclas(*["Down"] * abajo, "Return")
        time.sleep(2)

    def comprar_100_san(self):
        """In the portfolio just opened: 100 SAN bought at 30,50 from its grid's "Comprar"."""
        self.comprar_en_cartera("010001SAN", "100", "30,50")

    def comprar_en_cartera(self, simbolo, cantidad, precio):
        """In the portfolio shown, maximised: a purchase from its grid's "Comprar" (the symbol's full
        code, the quantity, the price as the user types it)."""
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + 50, y + 87, 3)  # its first code cell: the grid's menu
        time.sleep(1)
        self.d.teclas("Down", "Return")  # "Comprar"
        caja = self.caja(r"^Comprar$", "comprar")
        self.d.activar(caja)
        self.d.escribir(simbolo)
        self.d.teclas("Tab", "Tab")
        self.d.escribir(cantidad)
        self.d.teclas("Tab")
        self.d.escribir(precio)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)

    def guardar_cartera(self, nombre):
        """Ctrl+S on the portfolio shown, which has no file yet: its name is asked, `nombre` typed;
        the file is written in the portfolios' folder and the window takes its name. The path."""
        x, y, _, _ = self.d.geometria(self.principal)
        self.d.clic(x + 50, y + 87)
        time.sleep(0.5)
        self.d.teclas("ctrl+s")
        caja = self.caja(r"^Guardar como$", "cartera-guardar-como")
        self.d.activar(caja)
        self.d.teclas("ctrl+a")
        self.d.escribir(nombre)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        ruta = os.path.join(self.appdir, "Documentos", "Cartera", nombre + ".prf")
        self.d.esperar(lambda: os.path.exists(ruta), 10, f"Ctrl+S no escribe {ruta}")
        self.d.esperar(lambda: f"{nombre}.prf" in self.d.titulo(self.principal), 10,
                       f"la ventana no toma el nombre guardado (título «{self.d.titulo(self.principal)}»)")
        return ruta

    def atender(self, respuestas, listo, segundos, que):
        """Answers the boxes that come (the first pattern their title matches says how) until
        `listo()` holds."""
        limite = time.time() + segundos
        while not listo():
            if time.time() > limite:
                raise Fallo(que)
            for w, t in self.d.ventanas():
                for patron, accion in respuestas:
                    if w != self.principal and re.search(patron, t):
                        self.foto("respuesta")
                        self.d.activar(w)
                        time.sleep(0.3)
                        accion(w)
                        break
            time.sleep(0.5)

    def reconectar(self):
        """"Archivo > Servidor de datos" while not receiving: the workspace closes (its changes not
        saved), the login is asked again, and the workspace opens again with live data."""
        self.menu(30, "s")
        entradas = []

        def entrar(w):
            if w not in entradas:
                entradas.append(w)
                self.d.teclas("Return")

        self.atender([(r"^Orvantis$", lambda w: self.d.teclas("Tab", "space")),  # "No"
                      (r"^Conexión$", entrar)],
                     lambda: entradas and not self.d.buscar(r"^(Conexión|Orvantis)$"), 40,
                     "«Servidor de datos» no vuelve a recibir")
        self.recibiendo = True
        time.sleep(2)

    def ventanas_del_menu(self):
        """The titles of the document windows, as the "Ventana" menu lists them: each chosen in
        turn by its number, the main window's title names it. A number that does not change the
        title is tried once more (the menu may open late) before the list is taken as ended."""
        titulos = []
        for n in range(1, 10):
            for _ in range(2):
                grafico = re.search(r"\.cgd\]?$|Graficador", self.d.titulo(self.principal))
                self.menu(610 if grafico else 358, str(n))  # where "Ventana" lies on each menu bar
                time.sleep(1.5)
                titulo = self.d.titulo(self.principal).split(" - ", 1)[-1]
                if not titulos or titulo != titulos[-1]:
                    break
                self.d.teclas("Escape")
            else:
                return titulos
            titulos.append(titulo)
        return titulos

    def nuevo_espacio(self, nombre):
        """"Archivo > Espacios de trabajo > Nuevo Espacio de Trabajo" named `nombre`, the changes of
        the one before not saved."""
        self.menu(30, "Down", "Down", "Right", "Return")

        def nombrar(w):
            self.d.teclas("Tab", "ctrl+a")
            self.d.escribir(nombre)
            self.d.teclas("Return")
            time.sleep(1)

        self.atender([(r"^Nuevo espacio de trabajo$", nombrar),
                      (r"^Orvantis$", lambda w: self.d.teclas("Tab", "space"))],
                     lambda: self.d.titulo(self.principal).startswith(nombre + " :"), 30,
                     f"no se abre el espacio de trabajo nuevo (título «{self.d.titulo(self.principal)}»)")

    def espacio_con_todas_las_ventanas(self):
        """A new workspace "Mesa1" with a window of every kind that a user opens from the menus: a
        quote table, the ticker strip and the floating viewer it opens, a portfolio holding 100 SAN
        at 30,50, news, chat and the browser on a page. Saved, the program ended and started again,
        the workspace comes back with every window and its content."""
        if not self.recibiendo:
            self.reconectar()
        pagina = os.path.join(self.home, "pagina.htm")
        with open(pagina, "w") as f:
            f.write("<html><head><title>Mercados</title></head><body><h1>Cotizaciones</h1></body></html>")
        self.nuevo_espacio("Mesa1")
        # A table of SAN and BBVA, maximised: the windows after it open maximised too, each in the
        # same place.
        self.crear_tabla(con_tip=False)
        self.maximizar_activa()
        x, y, _, _ = self.d.geometria(self.principal)
        cx, cy = x + 58, y + 101  # its first code cell
        self.teclear_en_celda(cx, cy, "SAN")
        self.teclear_en_celda(cx, cy + 15, "BBVA")
        self.foto("mesa-tabla")
        ultimo = (x + 267, cy)  # a quote cell of SAN's row (its time, once the name has widened its column)
        self.menu_de_celda(*ultimo, 12)  # "Ver Ticker"
        antes = set(self.d.apiladas())
        self.menu_de_celda(*ultimo, 4)  # "Flotante": the viewer opens where it was asked for

        def visor_en_el_puntero():
            for w in self.d.apiladas():
                if w in antes or not self.d.visible(w):
                    continue
                vx, vy, ancho, alto = self.d.geometria(w)
                if ancho < 300 and alto < 80:
                    return abs(vx - ultimo[0]) < 40 and abs(vy - ultimo[1]) < 40
            return False

        self.d.esperar(visor_en_el_puntero, 10, "el visor «Flotante» no se abre donde está el puntero")
        time.sleep(1)
        self.d.arrastrar(ultimo[0] + 40, ultimo[1] + 12, x + 40 + VISOR[0], y + 12 + VISOR[1])
        # A portfolio, the second window: 100 SAN bought at 30,50 from its menu's "Comprar".
        self.menu(85, *["Down"] * 9, "Return")  # Gráficos > Crear cartera nueva
        time.sleep(2)
        self.comprar_100_san()
        # News, chat and the browser from "Información".
        self.menu(148, "n")
        time.sleep(2)
        self.menu(148, "c")
        time.sleep(2)
        self.menu(148, *["Down"] * 6, "Return")  # Navegador Web
        # Its blank page loaded first: the address it sets on loading would otherwise land after the
        # selection the page's own address is typed over. A loaded machine may still lose the
        # selection to a late event: then the address is typed again.
        self.d.esperar(lambda: "about:blank]" in self.d.titulo(self.principal), 30,
                       f"el navegador no se abre (título «{self.d.titulo(self.principal)}»)")
        for intento in range(3):
            self.d.clic(x + 600, y + 112)  # its address
            time.sleep(0.5)
            self.d.teclas("ctrl+a")
            self.d.escribir(pagina)
            self.d.teclas("Return")
            try:
                self.d.esperar(lambda: "Mercados" in self.d.titulo(self.principal), 20, "")
                break
            except Fallo:
                if intento == 2:
                    raise Fallo(f"el navegador no muestra la página (título «{self.d.titulo(self.principal)}»)")
        antes = self.ventanas_del_menu()
        self.foto("mesa-llena")
        # "Archivo > Espacios de trabajo > Guardar Espacio de Trabajo", then "Archivo > Salir".
        # The new portfolio is saved first, under a name of the user's, in the portfolios' folder.
        self.menu(30, "Down", "Down", "Right", "Down", "Down", "Return")
        ruta = os.path.join(self.appdir, "Documentos", "Workspace", "Mesa1.fgw")
        cartera = os.path.join(self.appdir, "Documentos", "Cartera", "MiCartera.prf")

        def nombre_de_cartera(w):
            self.d.teclas("ctrl+a")
            self.d.escribir("MiCartera")
            self.d.teclas("Return")
            time.sleep(1)

        self.atender([(r"^Orvantis$", lambda w: self.d.teclas("Return")),  # "Sí"
                      (r"^Guardar como$", nombre_de_cartera)],
                     lambda: os.path.exists(ruta) and not [t for w, t in self.d.ventanas() if w != self.principal
                                                          and t in ("Orvantis", "Guardar como")],
                     30, f"no se escribe {ruta}")
        if not os.path.exists(cartera):
            raise Fallo(f"guardar el espacio de trabajo no guarda la cartera nueva en {cartera}")
        print(f"ventanas guardadas: {antes}")
        self.menu(30, "l")
        self.atender([(r"^Orvantis$", lambda w: self.d.teclas("Tab", "space"))],
                     lambda: self.programa.poll() is not None, 30, "el programa no termina tras «Salir»")
        # The next start opens Mesa1 again, with every window.
        self.arrancar()
        self.entrar()
        self.d.esperar(lambda: self.d.titulo(self.principal).startswith("Mesa1 :"), 30,
                       f"no se abre el último espacio de trabajo (título «{self.d.titulo(self.principal)}»)")
        time.sleep(3)
        ruta = self.foto("mesa-reabierta")
        despues = self.ventanas_del_menu()
        # Saved documents come back under their files' names.
        faltan = [t for t in ("MiCartera.prf", "Noticias", ".irc", "Mercados") if not any(t in d for d in despues)]
        if len(despues) != len(antes) or faltan:
            raise Fallo(f"el espacio de trabajo vuelve con {despues}, se guardó con {antes}")
        # The strip and the viewer show quotes again: the strip's green or red prices, the viewer
        # where it was left. They open after the windows they belong to, and on a loaded machine
        # after the first picture: the screen is looked at again for a while.
        if ruta:
            visto = {}

            def banda():  # the strip's row above the status bar: dark, with coloured prices
                # Where the main window lies now: a slow start may place it after the first looks.
                gx, gy, _, al = self.d.geometria(self.principal)
                r = self.d.foto("mesa-reabierta-de-nuevo")
                fila = (gx + 100, gy + al - 46, 1100, 16)
                visto.update(colores=self.colores(r, *fila), brillo=self.brillo(r, *fila))
                return visto["colores"] >= 3 and visto["brillo"] < 0.4

            def visor():
                return self.colores(self.d.foto("mesa-reabierta-de-nuevo"), x + VISOR[0] + 4, y + VISOR[1] + 4, 120, 24) >= 2

            try:
                self.d.esperar(banda, 45, "la banda del ticker vuelve sin cotizaciones")
            except Fallo as f:  # what the last look saw, for the reader of a failure
                raise Fallo(f"{f} (fila de la banda: {visto.get('colores')} colores, brillo {visto.get('brillo')})") from None
            self.d.esperar(visor, 30, "el visor no vuelve donde se dejó")

    def guardar_como(self, que, tecleado, archivo):
        """Types a name in the "Guardar como" dialog and waits for the chart file it writes."""
        caja = self.caja(r"^Guardar como$", que)
        self.d.activar(caja)
        self.d.teclas("ctrl+a")
        self.d.escribir(tecleado)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        ruta = os.path.join(self.appdir, "Documentos", "Graficos", archivo)
        self.d.esperar(lambda: os.path.exists(ruta), 10, f"no se escribe {ruta}")
        return ruta

    def guardar_cerrar_abrir(self):
        self.menu(30, "u")  # Archivo > Guardar como...
        ruta = self.guardar_como("guardar-como", "GraficoSAN.cgd", "GraficoSAN.cgd")
        self.menu(30, "c")  # Archivo > Cerrar
        time.sleep(1)
        pregunta = self.d.buscar(r"^Orvantis$")
        if pregunta:
            self.caja(r"^Orvantis$", "guardar-cambios")
            self.responder(pregunta, 1)  # "No"
        self.d.esperar(lambda: "Graficador" not in self.d.titulo(self.principal), 10, "el gráfico no se cierra")
        self.d.activar(self.principal)
        self.d.teclas("ctrl+o")
        caja = self.caja(r"^Abrir$", "abrir")
        self.d.activar(caja)
        self.d.escribir(ruta)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "GraficoSAN" in self.d.titulo(self.principal), 20,
                       f"el gráfico guardado no se abre (título «{self.d.titulo(self.principal)}»)")
        self.foto("reabierto")

    def area_del_grafico(self, que):
        """The picture of the maximised chart's area (below the tool bars, above the status bar) as
        raw RGB bytes, and a screenshot of the step; the pointer rests on the status bar, so the
        captions show the last bar."""
        x, y, an, al = self.d.geometria(self.principal)
        self.d.mover(x + 40, y + al - 10)
        time.sleep(1)
        self.foto(que)
        caja = (an - 40, al - 160, x + 20, y + 110)
        return self.d.pixeles(caja[2], caja[3], caja[0], caja[1]), caja

    def grafico_reabierto_como_estaba(self):
        """A chart with a 20-bar average over the prices, the sample trading system and a text
        label, saved, closed and opened again, shows the same picture. The sample system needs no
        step of its own: the first insert dialog of this fresh profile built the shipped samples
        into the catalog, so "Insertar sistema" offers it (with an empty list the dialog would not
        close). The workstation stops receiving ("Archivo > Servidor de datos", Yes), so that no
        tick moves the last bar between the two pictures; the chart of the same symbol saved
        before stays open and holds the day's bar meanwhile."""
        self.menu(30, "s")  # Archivo > Servidor de datos
        caja = self.caja(r"^Orvantis$", "dejar-de-recibir-si")
        self.d.activar(caja)
        self.d.teclas("Return")  # "Sí"
        self.d.esperar_cierre(caja)
        self.recibiendo = False
        self.d.teclas("alt+g")
        caja = self.caja(r"^Insertar serie de precios$", "serie-2")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        time.sleep(1)
        self.maximizar_activa()
        self.d.teclas("alt+e")
        caja = self.caja(r"^Insertar estudio$", "media")
        self.d.activar(caja)
        self.d.teclas("Home", *["Down"] * 11)  # "Media Móvil Simple", over the prices
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.teclas("alt+s")
        caja = self.caja(r"^Insertar sistema$", "sistema")
        self.d.activar(caja)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 30)
        time.sleep(1)
        # A text label in the free space under the prices: "Dibujo > Herramientas > Texto", a click,
        # two words typed, Escape.
        self.menu(232, "h", "Return")
        x, y, an, al = self.d.geometria(self.principal)
        self.d.clic(x + an // 2, y + al - 130)
        time.sleep(0.5)
        self.d.escribir("Soporte SAN")
        self.d.teclas("Escape")
        time.sleep(1)
        antes, caja = self.area_del_grafico("como-estaba")
        self.menu(30, "u")  # Archivo > Guardar como...
        ruta = self.guardar_como("guardar-como-2", "ComoEstaba.cgd", "ComoEstaba.cgd")
        self.menu(30, "c")  # Archivo > Cerrar
        time.sleep(1)
        if self.d.buscar(r"^Orvantis$"):
            raise Fallo("cerrar el gráfico recién guardado pregunta si se guardan los cambios")
        self.d.esperar(lambda: "ComoEstaba" not in self.d.titulo(self.principal), 10, "el gráfico no se cierra")
        self.menu(30, "a")  # Archivo > Abrir...
        dialogo = self.caja(r"^Abrir$", "abrir-2")
        self.d.activar(dialogo)
        self.d.escribir(ruta)
        self.d.teclas("Return")
        self.d.esperar_cierre(dialogo)
        self.d.esperar(lambda: "ComoEstaba" in self.d.titulo(self.principal), 20,
                       f"el gráfico guardado no se abre (título «{self.d.titulo(self.principal)}»)")
        time.sleep(2)
        despues, _ = self.area_del_grafico("reabierto-como-estaba")
        distintos = sum(1 for i in range(0, len(antes), 3) if antes[i:i + 3] != despues[i:i + 3])
        if distintos:
            raise Fallo(f"el gráfico reabierto no se ve como se guardó: {distintos} píxeles distintos en el área "
                        f"del gráfico ({caja[0]}x{caja[1]} en {caja[2]},{caja[3]})")

    def maximizar_activa(self):
        """A double click on the title bar of the active document window (the first long run of the
        active title's dark blue below the tool bars) maximises it."""
        x, y, an, al = self.d.geometria(self.principal)
        datos = self.d.pixeles(x, y, an, al)
        oscuro = lambda p: p[2] > 80 and p[0] < 60 and p[1] < 80
        for fila in range(60, al):
            corrida = 0
            for col in range(an):
                i = (fila * an + col) * 3
                corrida = corrida + 1 if oscuro(datos[i:i + 3]) else 0
                if corrida == 200:
                    self.d._x("xdotool", "mousemove", str(x + col - 100), str(y + fila + 4))
                    self.d._x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
                    time.sleep(1)
                    return
        raise Fallo("no se encuentra la barra de título del gráfico activo")

    def guardar_sin_extension(self):
        """A new chart: "Guardar" (Ctrl+S) asks for a name; one typed without extension is saved as
        a chart file in the charts folder, and the window takes that name."""
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie-nueva")
        self.d.escribir("010001BBVA")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal)
                       or "MG" in self.d.titulo(self.principal), 20, "no se abre el gráfico nuevo")
        self.d.activar(self.principal)
        self.d.teclas("ctrl+s")
        self.guardar_como("guardar-nuevo", "GraficoREP", "GraficoREP.cgd")
        self.d.esperar(lambda: "GraficoREP.cgd" in self.d.titulo(self.principal), 10,
                       f"la ventana no toma el nombre guardado (título «{self.d.titulo(self.principal)}»)")
        self.foto("guardado-sin-extension")

    def archivo_vacio(self):
        """An empty statistics file chosen in "Abrir": one box above the main window says so, and
        no empty report window is left behind."""
        ruta = os.path.join(self.appdir, "Datos", "Estadistica", "Vacio.stk")
        os.makedirs(os.path.dirname(ruta), exist_ok=True)
        open(ruta, "wb").close()
        self.d.activar(self.principal)
        self.d.teclas("ctrl+o")
        caja = self.caja(r"^Abrir$", "abrir-vacio")
        self.d.activar(caja)
        self.d.escribir(ruta)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        aviso = self.caja(r"^Orvantis$", "archivo-vacio")
        self.responder(aviso, 0)
        time.sleep(1)
        if self.d.buscar(r"Vacio") or "Vacio" in self.d.titulo(self.principal):
            raise Fallo(f"queda una ventana del archivo vacío (título «{self.d.titulo(self.principal)}»)")
        self.foto("sin-ventana-vacia")

    def lanzar_editor_de_simbolos(self):
        """The data server's symbol editor, started beside the workstation: its process and window."""
        editor = self.d.lanzar([os.path.abspath(self.args.livaro), "--editor", "--dir", self.appdir],
                               env=self.entorno, salida=os.path.join(self.carpeta, "editor.log"))
        ventana = self.d.esperar_ventana(r"ditor", 30)
        time.sleep(3)  # the workstation ticks meanwhile: it must not cover the editor
        return editor, ventana

    def abrir_hoja_del_simbolo(self, ventana):
        """A double click on a symbol's row of the editor opens its sheet, which belongs to the editor."""
        orden = self.d.apiladas()
        self.d.doble_clic_en(ventana, 184, 92)
        hoja = self.d.esperar(lambda: [w for w in self.d.apiladas() if w not in orden and self.d.visible(w)],
                              10, "el editor no abre la hoja del símbolo")[0]
        time.sleep(0.5)
        return hoja

    def cerrar_editor_de_simbolos(self, editor, ventana, hoja):
        """Escape closes the sheet, Alt+F4 the editor, whose process ends."""
        self.d.activar(hoja)
        self.d.teclas("Escape")
        self.d.esperar_cierre(hoja)
        self.d.activar(ventana)
        self.d.teclas("alt+F4")
        self.d.esperar(lambda: editor.poll() is not None, 15, "el editor de símbolos no termina")

    def editor_de_simbolos(self):
        editor, ventana = self.lanzar_editor_de_simbolos()
        self.foto("editor")
        orden = self.d.apiladas()
        if orden.index(ventana) < orden.index(self.principal):
            raise Fallo("la ventana principal tapa el editor de símbolos")
        hoja = self.abrir_hoja_del_simbolo(ventana)
        self.foto("hoja-del-simbolo")
        self.d.comprobar_encima(hoja, ventana)
        self.clic_al_lado(hoja, ventana)
        self.d.comprobar_encima(hoja, ventana)
        self.cerrar_editor_de_simbolos(editor, ventana, hoja)

    def salir(self):
        self.menu(30, "l")  # Archivo > Salir
        # A changed workspace is offered to be saved ("No"); one just reopened closes without a word.
        limite = time.time() + 8
        while self.programa.poll() is None and time.time() < limite and not self.d.buscar(r"^Orvantis$"):
            time.sleep(0.3)
        if self.programa.poll() is None and self.d.buscar(r"^Orvantis$"):
            caja = self.caja(r"^Orvantis$", "guardar-workspace")
            self.responder(caja, 1)  # "No"
        limite = time.time() + 30
        while self.programa.poll() is None and time.time() < limite:
            pregunta = self.d.buscar(r"^Orvantis$")
            if pregunta:
                self.caja(r"^Orvantis$", "pregunta-al-salir")
                self.responder(pregunta, 1)
            time.sleep(0.5)
        if self.programa.poll() is None:
            raise Fallo("el programa no termina tras «Salir»")
        if self.programa.returncode != 0:
            raise Fallo(f"el programa termina con el código {self.programa.returncode}")

    def terminar_restos(self):
        """The data server outlives the workstation: this user's ends with the test."""
        runtime = self.entorno["XDG_RUNTIME_DIR"].encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if b"XDG_RUNTIME_DIR=" + runtime + b"\0" in f.read():
                        os.kill(int(pid), 15)
            except OSError:
                pass

    # The cases in the order they are played: each starts where the one before left the program.
    CASOS = ["indicador_de_usuario", "grafico_con_indicador", "colocar_indicador_de_usuario", "inspector",
             "servidor_perdido", "pregunta_del_servidor", "posiciones", "guardar_cerrar_abrir",
             "tabla_y_busqueda",  # its cell lies where the table's window opens after one chart
             "guardar_sin_extension", "archivo_vacio", "editor_de_simbolos", "grafico_reabierto_como_estaba",
             "espacio_con_todas_las_ventanas"]

    def correr(self):
        # What failed, for whoever reads a long run's log from its end (tools/test.sh repeats it).
        fallo = os.path.join(self.carpeta, "fallo.txt")
        if os.path.exists(fallo):
            os.remove(fallo)
        donde = "arranque"
        try:
            self.arrancar()
            self.entrar()
            for caso in self.casos:
                donde = caso
                getattr(self, caso)()
            donde = "salida"
            self.salir()
        except Exception as e:
            if self.d:
                try:
                    self.foto("fallo")
                    with open(os.path.join(self.carpeta, "ventanas.txt"), "w", encoding="utf-8") as f:
                        f.write(self.d.inventario() + "\n")
                except Exception:
                    pass
            que = str(e) if isinstance(e, Fallo) else f"{type(e).__name__}: {e}"
            with open(fallo, "w", encoding="utf-8") as f:
                f.write(f"caso {donde}: {que}\n")
            print(f"FALLO en el caso {donde}: {que}\n(fotos y registros en {self.carpeta})", file=sys.stderr)
            if not isinstance(e, Fallo):
                raise
            return 1
        finally:
            if self.d:
                self.d.cerrar()
            self.terminar_restos()
        print(f"escritorio: bien (fotos en {self.carpeta})")
        return 0


def main(clase=Prueba, descripcion=None):
    """Runs a session of `clase` (a subclass of Prueba with its own CASOS): each further desktop suite
    is a script of its own beside this one that calls main with its class."""
    p = argparse.ArgumentParser(description=(descripcion or __doc__).splitlines()[0])
    p.add_argument("--programa", required=True, help="the workstation, build/app/orvantis")
    p.add_argument("--livaro", required=True, help="the data server, build/livaro/app/livaro")
    p.add_argument("--carpeta", help="where the screenshots, logs and the user's folders go")
    p.add_argument("--casos", help="only these cases, comma-separated, in this order (by hand, to work on one)")
    return clase(p.parse_args()).correr()


if __name__ == "__main__":
    sys.exit(main())
