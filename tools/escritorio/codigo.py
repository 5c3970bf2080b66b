#!/usr/bin/env python3
"""The code editor's saves and builds as a trader makes them on a trading system of his own.

A session of the desktop test (prueba.py) with cases of its own: a new system from "Programación >
Crear sistema con Visual Basic" gets a parameter, Periodo, declared in its parameters' section and
read back in their initialisation; Ctrl+S writes its project file and Make builds its library, and
after each the editor's status no longer says "Modificado". Then one "¡" of the "'¡¡ Parameters"
marker is deleted, the project saved and Make chosen: one box says the markers are damaged, no
library is built, and the project file saved again holds the module byte for byte as before, the
line "Periodo = ParamList(1)" included.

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


class Codigo(prueba.Prueba):
    CASOS = ["sistema_guardado_y_generado", "marca_danada"]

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


if __name__ == "__main__":
    sys.exit(prueba.main(Codigo, __doc__))
