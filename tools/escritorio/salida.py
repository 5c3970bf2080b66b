#!/usr/bin/env python3
"""Leaving the program with a portfolio changed since it was saved, on the desktop.

A new portfolio buys 100 SAN and is saved as MiCartera.prf with Ctrl+S; 100 SAN more are bought
and "Archivo > Salir" chosen. The first box asks about the portfolio: "Cancelar" keeps the program
running, nothing closed and the file as it was. Closed then by the window manager (Alt+F4), the
same question comes: "No" to it is followed by the workspace's question ("No") and the program ends
with the file as it was. Started again, the portfolio is opened from its file ("Abrir Cartera",
Alt+C), 100 SAN more are bought and "Salir" chosen: "Sí" writes the file before the workspace's
question, and the program ends. A last start leaves the program running for the session's own end.

    tools/escritorio/salida.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# Where "Archivo" and "Gráficos" lie in the main window's menu bar, from its left edge.
X_ARCHIVO, X_GRAFICOS = 30, 85


class Salida(prueba.Prueba):
    CASOS = ["cartera_guardada_y_cambiada", "cancelar_sigue", "no_deja_el_archivo", "si_guarda"]

    def __init__(self, args):
        super().__init__(args)
        self.cartera = os.path.join(self.appdir, "Documentos", "Cartera", "MiCartera.prf")

    def archivo(self):
        """What the portfolio's file is now: its size and the time it was written."""
        s = os.stat(self.cartera)
        return s.st_size, s.st_mtime_ns

    def comprar(self):
        """100 SAN more, the portfolio's window maximised first (its grid's first cell where
        comprar_100_san clicks)."""
        if "[" not in self.d.titulo(self.principal):
            self.maximizar_activa()
        self.comprar_100_san()
        time.sleep(1)

    def pregunta(self, que):
        """The next box of the exit (the program's boxes are titled "Orvantis")."""
        return self.caja(r"^Orvantis$", que)

    def salir_del_menu(self):
        self.menu(X_ARCHIVO, "l")  # Archivo > Salir

    def terminado(self, segundos=30):
        self.d.esperar(lambda: self.programa.poll() is not None, segundos, "el programa no termina")
        if self.programa.returncode != 0:
            raise Fallo(f"el programa termina con el código {self.programa.returncode}")

    # ---- the cases

    def cartera_guardada_y_cambiada(self):
        """A new portfolio with 100 SAN, saved with Ctrl+S as MiCartera.prf; then 100 SAN more."""
        self.menu(X_GRAFICOS, *["Down"] * 9, "Return")  # Gráficos > Crear cartera nueva
        self.d.esperar(lambda: "Cartera" in self.d.titulo(self.principal), 10,
                       f"no se abre la cartera (título «{self.d.titulo(self.principal)}»)")
        time.sleep(1)
        self.comprar()
        self.cartera = self.guardar_cartera("MiCartera")
        self.guardada = self.archivo()
        self.comprar()
        self.foto("cartera-cambiada")
        if self.archivo() != self.guardada:
            raise Fallo("la compra escribe el archivo de la cartera sin que se guarde")

    def cancelar_sigue(self):
        """"Salir": the portfolio's question first; "Cancelar" keeps everything open."""
        self.salir_del_menu()
        caja = self.pregunta("pregunta-cartera")
        self.responder(caja, 2)  # "Cancelar"
        time.sleep(3)
        if self.programa.poll() is not None:
            raise Fallo("«Cancelar» a la pregunta de la cartera no mantiene el programa abierto")
        otras = [t for w, t in self.d.ventanas() if w != self.principal]
        if otras:
            raise Fallo(f"tras «Cancelar» queda otra pregunta: {otras}")
        if "MiCartera.prf" not in self.d.titulo(self.principal):
            raise Fallo(f"tras «Cancelar» la cartera no sigue abierta (título «{self.d.titulo(self.principal)}»)")
        self.foto("tras-cancelar")
        if self.archivo() != self.guardada:
            raise Fallo("«Cancelar» escribe el archivo de la cartera")

    def no_deja_el_archivo(self):
        """The window manager's close of the main window (Alt+F4) asks as "Salir" does: "No" to the
        portfolio, then the workspace's question, "No": the program ends and the file is as it was
        saved."""
        self.d.activar(self.principal)
        self.d.teclas("alt+F4")
        caja = self.pregunta("pregunta-cartera-2")
        self.responder(caja, 1)  # "No"
        caja = self.pregunta("pregunta-workspace")
        self.responder(caja, 1)  # "No"
        self.terminado()
        if self.archivo() != self.guardada:
            raise Fallo("«No» a la pregunta de la cartera escribe su archivo")

    def si_guarda(self):
        """Started again, the portfolio opened from its file and 100 SAN more bought: "Sí" to its
        question writes the file before the workspace's question comes."""
        self.arrancar()
        self.entrar()
        self.d.activar(self.principal)
        self.d.teclas("alt+c")  # Abrir Cartera
        caja = self.caja(r"^Abrir$", "abrir-cartera")
        self.d.activar(caja)
        self.d.escribir(self.cartera)
        self.d.teclas("Return")
        self.d.esperar_cierre(caja)
        self.d.esperar(lambda: "MiCartera.prf" in self.d.titulo(self.principal), 20,
                       f"no se abre la cartera guardada (título «{self.d.titulo(self.principal)}»)")
        time.sleep(1)
        self.comprar()
        self.salir_del_menu()
        caja = self.pregunta("pregunta-cartera-3")
        self.d.activar(caja)
        self.d.teclas("Return")  # "Sí"
        self.d.esperar_cierre(caja)
        caja = self.pregunta("pregunta-workspace-2")
        ahora = self.archivo()
        if ahora == self.guardada or ahora[0] <= self.guardada[0]:
            raise Fallo(f"«Sí» no escribe la compra en {self.cartera} ({self.guardada} → {ahora})")
        self.responder(caja, 1)  # "No"
        self.terminado()
        # A last start: the program the session's end leaves.
        self.arrancar()
        self.entrar()


if __name__ == "__main__":
    sys.exit(prueba.main(Salida, __doc__))
