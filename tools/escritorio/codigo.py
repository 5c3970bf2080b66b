#!/usr/bin/env python3
"""The code editor's saves and builds as a trader makes them on a trading system of his own, and the
editor and user code that never leave him stuck.

A session of the desktop test (prueba.py) with cases of its own: a new system from "Programación >
Crear sistema con Visual Basic" gets a parameter, Periodo, declared in its parameters' section and
read back in their initialisation; Ctrl+S writes its project file and Make builds its library, and
after each the editor's status no longer says "Modificado". Then one "¡" of the "'¡¡ Parameters"
marker is deleted, the project saved and Make chosen: one box says the markers are damaged, no
library is built, and the project file saved again holds the module byte for byte as before, the
line "Periodo = ParamList(1)" included.

Then the editor left behind the workstation, and minimised, comes back to the front (the window
manager's active window) through "Entorno de programación", "Crear Indicador con Visual Basic",
"Modificar Indicador" and a second "Crear sistema". On a chart of SAN a system that divides by
zero at bar 50 shows one box, in front of the editor, which shows the line; an endless loop
written there and built runs the failed system again, and one click on "Detener" of its
"Calculando" window stops it: no thread of the program keeps a processor busy. A template saved
with the stopped system and applied over it runs nothing: no box, no "Calculando" window, no busy
thread.

    tools/escritorio/codigo.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import base64
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# The template of a new hand-written system, as the editor shows it: line 1 "'¡¡ Parameters", line 15
# "'¡¡ Parameters initialization" (in System_OnSetParameters). Typed after them, last one first so
# that the first keeps its number.
CODIGO = [
    (1, "Public Periodo As Long ' 10"),
    (15, "Periodo = ParamList(1)"),
]


def modulo_del_archivo(ruta, modulo="thisSystem"):
    """The source of a module in a project file (a compound file read with the system's olefile), as
    its bytes."""
    codigo = ("import base64, olefile, sys\n"
              "with olefile.OleFileIO(sys.argv[1]) as o:\n"
              "    print(base64.b64encode(o.openstream(['VBA', sys.argv[2]]).read()).decode())\n")
    salida = subprocess.run(["/usr/bin/python3", "-c", codigo, ruta, modulo], capture_output=True, text=True,
                            check=True).stdout
    return base64.b64decode(salida.strip())


# Where the menus lie in the main window's menu bar while a chart is open.
X_PLANTILLAS_GRAFICO = 334
X_PROGRAMACION_GRAFICO = 477
# The endless loop written into the failed system, after its division (line 13): its counter never
# overflows.
BUCLE = ["Dim n As Long", "Do", "n = n + 1", "If n > 1000 Then n = 0", "Loop"]


def tiempos_de_hilos(pid):
    """The processor time (clock ticks) each thread of a process has used, by thread id."""
    tiempos = {}
    carpeta = f"/proc/{pid}/task"
    for tid in os.listdir(carpeta):
        try:
            with open(os.path.join(carpeta, tid, "stat")) as f:
                campos = f.read().rsplit(")", 1)[1].split()
            tiempos[tid] = int(campos[11]) + int(campos[12])  # utime, stime
        except (OSError, IndexError, ValueError):
            pass
    return tiempos


class Codigo(prueba.Prueba):
    CASOS = ["sistema_guardado_y_generado", "marca_danada", "editor_al_frente", "error_y_detener_con_el_editor",
             "plantilla_sobre_el_fallido"]

    def __init__(self, args):
        super().__init__(args)
        self.editor = None
        self.ruta = None
        self.biblioteca = None

    def modificado(self):
        """Whether the editor's status bar says "Modificado": dark text in its last pane."""
        ex, ey, ean, eal = self.d.geometria(self.editor)
        datos = self.d.pixeles(ex + ean - 88, ey + eal - 21, 66, 14)
        return any(datos[i] < 100 and datos[i + 1] < 100 and datos[i + 2] < 100 for i in range(0, len(datos), 3))

    def guardar(self):
        """Ctrl+S in the code pane; waits until the project file is written again."""
        antes = os.path.getmtime(self.ruta) if os.path.exists(self.ruta) else 0
        self.d.activar(self.editor)
        self.d.teclas("ctrl+s")
        self.d.esperar(lambda: os.path.exists(self.ruta) and os.path.getmtime(self.ruta) != antes, 10,
                       f"Ctrl+S no escribe {self.ruta}")
        time.sleep(1)

    def generar(self):
        """"File > Make..." of the editor's menu bar."""
        self.d.activar(self.editor)
        self.d.clic_en(self.editor, 18, 12)  # File
        time.sleep(0.4)
        self.d.teclas("k")  # Ma&ke...

    def sistema_guardado_y_generado(self):
        self.menu(self.x_programacion, "Down", "Down", "Down", "Return")
        caja = self.caja(r"^Nuevo sistema$", "nuevo-sistema")
        self.d.activar(caja)
        self.d.escribir("DivCero")
        self.d.teclas("Tab")
        self.d.teclas("ctrl+a")
        self.d.escribir("DivCero")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.editor = self.d.esperar_ventana(r"Editor de c.digo", 20)
        self.ruta = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "DivCero.vba")
        self.biblioteca = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "DIVCERO.DLL")
        time.sleep(1)
        self.d.activar(self.editor)
        ex, ey, ean, eal = self.d.geometria(self.editor)
        posicion = lambda: self.d.pixeles(ex + ean - 225, ey + eal - 22, 128, 16)  # noqa: E731
        antes = posicion()
        self.d.clic_en(self.editor, 600, 240)
        self.d.esperar(lambda: posicion() != antes, 30, "el editor no pone el cursor donde se pulsa")
        time.sleep(0.5)
        for linea, texto in reversed(CODIGO):
            self.d.teclas("ctrl+Home")
            time.sleep(0.3)
            for _ in range(linea - 1):
                self.d.teclas("Down")
                time.sleep(0.1)
            self.d.teclas("End", "Return")
            self.d.escribir(texto)
            time.sleep(0.3)
        self.d.teclas("ctrl+Home")
        time.sleep(0.5)
        self.foto("codigo-escrito")
        if not self.modificado():
            raise Fallo("el editor no dice «Modificado» tras escribir código")
        self.guardar()
        self.foto("guardado")
        if self.modificado():
            raise Fallo("tras Ctrl+S el editor sigue diciendo «Modificado»")
        self.generar()
        self.d.esperar(lambda: os.path.exists(self.biblioteca), 90, f"«Make» no construye {self.biblioteca}")
        time.sleep(1.5)
        self.foto("generado")
        if self.modificado():
            raise Fallo("tras «Make» el editor sigue diciendo «Modificado»")

    def marca_danada(self):
        """One "¡" of the "'¡¡ Parameters" marker deleted, saved, Make: one box, no build, and the
        module as it was, saved again."""
        self.d.activar(self.editor)
        self.d.teclas("ctrl+Home", "Home", "Right", "Delete")
        time.sleep(0.3)
        self.guardar()
        antes = modulo_del_archivo(self.ruta)
        if b"'\xa1 Parameters\r\n" not in antes or b"Periodo = ParamList(1)" not in antes:
            raise Fallo(f"el proyecto guardado no tiene la marca dañada y su código: {antes!r}")
        construida = os.path.getmtime(self.biblioteca)
        self.generar()
        caja = self.caja(r"^Orvantis$", "marcas-incompletas", self.editor)
        self.d.activar(caja)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        time.sleep(2)
        otras = [t for w, t in self.d.ventanas() if w not in (self.principal, self.editor)]
        if otras:
            raise Fallo(f"«Make» con una marca dañada abre más de una caja: {otras}")
        self.foto("tras-la-caja")
        if os.path.getmtime(self.biblioteca) != construida:
            raise Fallo("«Make» con una marca dañada construye la biblioteca")
        self.guardar()
        despues = modulo_del_archivo(self.ruta)
        if despues != antes:
            raise Fallo(f"«Make» con una marca dañada cambia el código:\nantes   {antes!r}\ndespués {despues!r}")

    # ---- the editor brought to the front

    def al_frente(self, que):
        """The editor shows, not minimised, above the workstation, and is the active window."""
        self.d.esperar(lambda: self.d.visible(self.editor) and "HIDDEN" not in self.d.estado(self.editor), 10,
                       f"{que}: el editor no vuelve de minimizado")
        try:
            self.d.esperar(lambda: self.d.activa() == self.editor, 10, "")
        except Fallo:
            activa = self.d.activa()
            raise Fallo(f"{que}: el editor no queda activo (lo está «{self.d.titulo(activa) if activa else ''}»)")
        orden = self.d.apiladas()
        if orden.index(self.editor) < orden.index(self.principal):
            raise Fallo(f"{que}: el editor queda debajo de la estación")

    def posicion(self):
        """The pixels of the editor's "Lín n, Col m" pane of its status bar."""
        ex, ey, ean, eal = self.d.geometria(self.editor)
        return self.d.pixeles(ex + ean - 225, ey + eal - 22, 128, 16)

    def teclas_en_el_codigo(self, que):
        """The keys typed right after a command reach the code shown: Ctrl+Home and Ctrl+End move
        the caret, which the status bar's line and column follow."""
        time.sleep(0.5)
        self.d.teclas("ctrl+Home")
        time.sleep(0.5)
        arriba = self.posicion()
        self.d.teclas("ctrl+End")
        try:
            self.d.esperar(lambda: self.posicion() != arriba, 5, "")
        except Fallo:
            raise Fallo(f"{que}: las teclas no llegan al código (Ctrl+Fin no mueve el cursor)")

    def nuevo_proyecto(self, titulo, nombre):
        caja = self.caja(titulo, "nuevo-" + nombre)
        self.d.activar(caja)
        self.d.escribir(nombre)
        self.d.teclas("Tab", "ctrl+a")
        self.d.escribir(nombre)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)

    def editor_al_frente(self):
        """Each command that shows user code brings the editor back to the front, from behind the
        workstation and from minimised, with the keyboard in the code."""
        media = os.path.join(self.appdir, "Documentos", "Vba", "Indicadores", "MiMedia.vba")
        cuenta = iter(range(1, 100))

        def modificar():
            self.menu(self.x_programacion, *["Down"] * 9, "Return")  # Modificar Indicador
            caja = self.caja(r"^Abrir$", "modificar-indicador")
            self.d.activar(caja)
            self.d.escribir(media)
            self.d.teclas("Return")
            self.d.esperar_cierre(caja)

        def crear(abajo, titulo, prefijo):
            def hacer():
                self.menu(self.x_programacion, *["Down"] * abajo, "Return")
                self.nuevo_proyecto(titulo, f"{prefijo}{next(cuenta)}")
            return hacer

        comandos = [
            ("Entorno de programación", lambda: self.menu(self.x_programacion, "Down", "Return")),
            ("Crear Indicador con Visual Basic", crear(2, r"^Nuevo indicador$", "Frente")),
            ("Modificar Indicador", modificar),
            ("otro Crear sistema con Visual Basic", crear(3, r"^Nuevo sistema$", "Otro")),
        ]
        for que, comando in comandos:
            for dejado in ("detrás", "minimizado"):
                if dejado == "detrás":
                    x, y, an, al = self.d.geometria(self.principal)
                    self.d.clic(x + an - 60, y + al - 60)  # the workstation, beside the editor
                    self.d.esperar(lambda: self.d.apiladas().index(self.principal) > self.d.apiladas().index(self.editor),
                                   10, "un clic en la estación no la pone sobre el editor")
                else:
                    self.d.activar(self.editor)
                    self.d._x("xdotool", "windowminimize", str(self.editor))
                    self.d.esperar(lambda: "HIDDEN" in self.d.estado(self.editor), 10, "el editor no se minimiza")
                time.sleep(0.5)
                comando()
                self.al_frente(f"«{que}» con el editor {dejado}")
                self.teclas_en_el_codigo(f"«{que}» con el editor {dejado}")
                self.foto(f"al-frente-{next(cuenta)}")

    # ---- a run-time error, an endless loop and Detener, with the editor in front

    def hilos_ocupados(self, segundos=1.5):
        """The threads of the program that kept a processor more than half busy for a while."""
        antes = tiempos_de_hilos(self.programa.pid)
        time.sleep(segundos)
        despues = tiempos_de_hilos(self.programa.pid)
        tic = os.sysconf("SC_CLK_TCK")
        return [t for t, v in despues.items() if (v - antes.get(t, v)) / tic > segundos / 2]

    def cajas_orvantis(self):
        return [w for w, t in self.d.ventanas() if t == "Orvantis"]

    def escribir_en_el_editor(self, linea, lineas):
        """The lines typed after line `linea` of the module the editor shows."""
        self.d.activar(self.editor)
        self.d.teclas("ctrl+Home")
        time.sleep(0.3)
        for _ in range(linea - 1):
            self.d.teclas("Down")
            time.sleep(0.1)
        self.d.teclas("End")
        for texto in lineas:
            self.d.teclas("Return")
            self.d.escribir(texto)

    def error_y_detener_con_el_editor(self):
        """A system that divides by zero at bar 50, placed on a chart of SAN: one box, in front of
        the editor, which has come forward with the line. An endless loop written after the
        division and built runs the failed system again; one click on "Detener" stops it."""
        self.d.activar(self.principal)
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        self.maximizar_activa()
        self.menu(X_PROGRAMACION_GRAFICO, "Down", "Down", "Down", "Return")  # Crear sistema con Visual Basic
        self.nuevo_proyecto(r"^Nuevo sistema$", "Divide")
        self.al_frente("«Crear sistema» para Divide")
        self.d.clic_en(self.editor, 600, 240)
        time.sleep(0.5)
        self.escribir_en_el_editor(self.linea_with_app, ["Dim x As Double", "If Bar = 50 Then x = 1 / (Bar - 50)"])
        ruta = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "Divide.vba")
        biblioteca = os.path.join(self.appdir, "Documentos", "Vba", "Sistemas", "DIVIDE.DLL")
        self.ruta = ruta
        self.guardar()
        self.generar()
        self.d.esperar(lambda: os.path.exists(biblioteca), 90, f"«Make» no construye {biblioteca}")
        time.sleep(1)

        # Placed from the workstation: one box, over the editor that came forward with the line.
        self.d.activar(self.principal)
        self.d.teclas("alt+s")
        # The profile's first insert dialog builds the shipped samples first.
        self.d.esperar_ventana(r"^Insertar sistema$", 120)
        caja = self.caja(r"^Insertar sistema$", "insertar-sistema")
        self.d.activar(caja)
        self.d.escribir("Div")
        time.sleep(0.3)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja, 60)
        error = self.caja(r"^Orvantis$", "error-de-divide", self.editor)
        time.sleep(1)
        if len(self.cajas_orvantis()) != 1:
            raise Fallo(f"el error de «Divide» sale en {len(self.cajas_orvantis())} cajas a la vez")
        self.d.activar(error)
        self.d.teclas("Return")
        self.d.esperar_cierre(error)
        time.sleep(2)
        self.foto("tras-el-error")
        if self.cajas_orvantis():
            raise Fallo("el error de «Divide» sale en una segunda caja")
        self.al_frente("el error de ejecución")

        # The loop, built: the failed system runs again (its worker started again) with the editor
        # in front, and one click on "Detener" stops it.
        self.escribir_en_el_editor(13, BUCLE)
        self.foto("bucle-escrito")
        self.guardar()
        self.generar()
        calculando = self.d.esperar(lambda: self.cajas_orvantis(), 90, "no sale la ventana «Calculando»")[0]
        time.sleep(1)
        self.foto("calculando")
        if not self.hilos_ocupados():
            raise Fallo("el bucle sin fin no ocupa ningún hilo mientras sale «Calculando»")
        x, y, an, al = self.d.geometria(calculando)
        self.d.clic(x + an - 40, y + al - 20)  # "Detener", once, with the mouse
        self.d.esperar(lambda: calculando not in self.d.apiladas() or not self.d.visible(calculando), 5,
                       "un clic en «Detener» no cierra «Calculando»")
        time.sleep(0.5)
        ocupados = self.hilos_ocupados()
        self.foto("tras-detener")
        if ocupados:
            raise Fallo(f"tras un clic en «Detener» siguen ocupados los hilos {ocupados}")
        if self.cajas_orvantis():
            raise Fallo("tras un clic en «Detener» queda una ventana «Orvantis»")
        # The workstation in front with the keyboard: its menu, from the keyboard, brings the editor
        # forward again, over the workstation, with the keys going into its code where they are seen.
        for vez in range(3):
            self.d.activar(self.principal)
            self.d.esperar(lambda: self.d.apiladas().index(self.principal) > self.d.apiladas().index(self.editor),
                           10, "la estación activada no queda sobre el editor")
            time.sleep(0.3)
            self.d.teclas("alt+o")
            time.sleep(0.4)
            self.d.teclas("e")
            self.al_frente(f"«Entorno de programación» con Alt+O tras «Detener» ({vez + 1})")
        self.foto("entorno-tras-detener")

    def plantilla_sobre_el_fallido(self):
        """A template saved with the stopped system and applied over it runs nothing."""
        self.menu(X_PLANTILLAS_GRAFICO, "Down", "Return")  # Guardar Plantilla como...
        caja = self.caja(r"^Guardar como$", "guardar-plantilla")
        self.d.activar(caja)
        self.d.teclas("ctrl+a")
        self.d.escribir("ConDivide")
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        plantilla = os.path.join(self.appdir, "Documentos", "Plantillas", "ConDivide.lpl")
        self.d.esperar(lambda: os.path.exists(plantilla), 10, f"no se escribe {plantilla}")
        self.menu(X_PLANTILLAS_GRAFICO, "Down", "Down", "Return")  # Aplicar plantilla...
        caja = self.caja(r"^Abrir$", "aplicar-plantilla")
        self.d.activar(caja)
        self.d.escribir(plantilla)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        limite = time.time() + 6
        while time.time() < limite:
            if self.cajas_orvantis():
                self.foto("plantilla-con-caja")
                raise Fallo("aplicar la plantilla sobre el sistema detenido lo ejecuta otra vez: sale una ventana")
            time.sleep(0.5)
        ocupados = self.hilos_ocupados()
        self.foto("plantilla-aplicada")
        if ocupados:
            raise Fallo(f"aplicar la plantilla sobre el sistema detenido ocupa los hilos {ocupados}")


if __name__ == "__main__":
    sys.exit(prueba.main(Codigo, __doc__))
