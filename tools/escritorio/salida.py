#!/usr/bin/env python3
"""Leaving the program with a portfolio changed since it was saved, on the desktop.

A new portfolio buys 100 SAN and is saved as MiCartera.prf with Ctrl+S; 100 SAN more are bought
and "Archivo > Salir" chosen. The first box asks about the portfolio: "Cancelar" keeps the program
running, nothing closed and the file as it was. Closed then by the window manager (Alt+F4), the
same question comes: "No" to it is followed by the workspace's question ("No") and the program ends
with the file as it was. Started again, the portfolio is opened from its file ("Abrir Cartera",
Alt+C), 100 SAN more are bought and "Salir" chosen: "Sí" writes the file before the workspace's
question, and the program ends. Started again, a new workspace "Mesa" gets a chart of SAN and a new
news page; "Salir": "No" to the page, "Sí" to the workspace. The page never had a file, so the next
start opens Mesa with its chart and no box, and the recent files name no news file; the program is
left running for the session's own end.

    tools/escritorio/salida.py --programa build/app/orvantis --livaro build/livaro/app/livaro
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prueba  # noqa: E402
from escritorio import Fallo  # noqa: E402

# Where "Archivo", "Gráficos" and "Información" lie in the main window's menu bar, from its left edge.
X_ARCHIVO, X_GRAFICOS, X_INFORMACION = 30, 85, 148


class Salida(prueba.Prueba):
    CASOS = ["cartera_guardada_y_cambiada", "cancelar_sigue", "no_deja_el_archivo", "si_guarda",
             "noticias_sin_guardar"]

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
        self.arrancar()
        self.entrar()

    def recientes(self):
        """The files the profile's recent-file list names."""
        registro = os.path.join(self.home, ".config", "orvantis", "registry.txt")
        with open(registro, encoding="utf-8", errors="replace") as f:
            texto = f.read()
        if "\\Recent File List]" not in texto:
            return []
        seccion = texto.split("\\Recent File List]", 1)[1].split("\n[", 1)[0]
        return re.findall(r'^"File\d+"=sz:"(.*)"$', seccion, re.M)

    def noticias_sin_guardar(self):
        """A new workspace "Mesa" with a chart of SAN and a new news page; "Salir": "No" to the page,
        "Sí" to the workspace. The next start opens Mesa with its chart and says nothing."""
        self.nuevo_espacio("Mesa")
        # The page first: a chart's window brings a menu bar of its own.
        self.menu(X_INFORMACION, "n")  # Información > Crear página nueva de noticias
        self.d.esperar(lambda: "Noticias" in self.d.titulo(self.principal), 20,
                       f"no se abre la página de noticias (título «{self.d.titulo(self.principal)}»)")
        self.d.teclas("alt+g")
        self.caja(r"^Insertar serie de precios$", "serie-mesa")
        self.d.escribir("010001SAN")
        self.d.teclas("Return")
        self.d.esperar(lambda: "Graficador" in self.d.titulo(self.principal), 20, "no se abre el gráfico")
        time.sleep(2)
        self.foto("mesa-con-noticias")
        self.salir_del_menu()
        caja = self.pregunta("pregunta-noticias")
        self.responder(caja, 1)  # "No"
        caja = self.pregunta("pregunta-workspace-mesa")
        self.d.activar(caja)
        self.d.teclas("Return")  # "Sí"
        self.d.esperar_cierre(caja)
        self.terminado()
        noticias = os.path.join(self.appdir, "Documentos", "Noticias")
        escritas = [n for n in os.listdir(noticias) if n.endswith(".not")] if os.path.isdir(noticias) else []
        if escritas:
            raise Fallo(f"«No» a la página de noticias escribe {escritas}")
        recientes = self.recientes()
        if any(not os.path.exists(r) for r in recientes):
            raise Fallo(f"los archivos recientes nombran archivos que no existen: {recientes}")

        # Started again: Mesa opens as the last workspace, with no box before the tip of the day.
        self.arrancar()
        self.caja(r"^Conexión$", "conexion-mesa")
        self.d.escribir("demo")
        self.d.teclas("Return")
        self.d.esperar(lambda: self.d.buscar(r"^(Tip del día|Orvantis)$"), 60, "no llega el tip del día")
        if self.d.buscar(r"^Orvantis$"):
            self.foto("aviso-al-abrir-mesa")
            raise Fallo("al arrancar de nuevo, el espacio de trabajo Mesa avisa de un error")
        self.caja(r"^Tip del día$", "tip-mesa")
        self.d.teclas("Escape")
        self.d.esperar(lambda: not self.d.buscar(r"^Tip del día$"), 10, "el tip del día no se cierra")
        self.d.esperar(lambda: self.d.titulo(self.principal).startswith("Mesa :"), 30,
                       f"no se abre el último espacio de trabajo (título «{self.d.titulo(self.principal)}»)")
        time.sleep(2)
        self.foto("mesa-reabierta")
        ventanas = self.ventanas_del_menu()
        if len(ventanas) != 1 or "Noticias" in ventanas[0]:
            raise Fallo(f"Mesa vuelve con {ventanas}, no con su gráfico solo")


if __name__ == "__main__":
    sys.exit(prueba.main(Salida, __doc__))
