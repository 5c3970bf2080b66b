"""A virtual desktop for driving the real program as a user does.

Starts an X server (Xvfb) and a window manager (openbox) on a free display, and offers what a test
needs to use programs on it: the window manager's list of windows in stacking order, titles,
owners (WM_TRANSIENT_FOR), clicks and keys (xdotool), and screenshots. Everything it starts ends
when the desktop is closed.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time


class Fallo(Exception):
    """What the user would see go wrong."""


def _ids(texto):
    return [int(x, 16) for x in re.findall(r"0x[0-9a-fA-F]+", texto)]


class Escritorio:
    def __init__(self, carpeta, ancho=1280, alto=1024):
        self.carpeta = carpeta
        self.procesos = []
        self.env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY"):
            self.env.pop(k, None)
        lector, escritor = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(escritor), "-screen", "0", f"{ancho}x{alto}x24", "-nolisten", "tcp"],
            pass_fds=(escritor,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(carpeta, "xvfb.log"), "w"))
        os.close(escritor)
        self.procesos.append(xvfb)
        numero = b""
        limite = time.time() + 20
        while not numero.endswith(b"\n"):
            if time.time() > limite:
                raise Fallo("Xvfb no arrancó")
            parte = os.read(lector, 16)
            if not parte:
                raise Fallo("Xvfb no arrancó")
            numero += parte
        os.close(lector)
        self.env["DISPLAY"] = ":" + numero.decode().strip()
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(carpeta, "openbox.log"), "w"))
        self.procesos.append(wm)
        self.esperar(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop_raiz("_NET_SUPPORTING_WM_CHECK"),
                     20, "el gestor de ventanas no arrancó")

    # ---- programs

    def lanzar(self, orden, env=None, salida=None):
        entorno = dict(self.env)
        entorno.update(env or {})
        log = open(salida, "w") if salida else subprocess.DEVNULL
        p = subprocess.Popen(orden, env=entorno, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.procesos.append(p)
        return p

    def cerrar(self):
        for p in reversed(self.procesos):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM) if p.pid == os.getpgid(p.pid) else p.terminate()
                except (ProcessLookupError, PermissionError):
                    pass
        for p in reversed(self.procesos):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    # ---- X queries

    def _x(self, *orden, comprobar=False):
        r = subprocess.run(list(orden), env=self.env, capture_output=True, timeout=30)
        r = subprocess.CompletedProcess(r.args, r.returncode, r.stdout.decode("utf-8", "replace"),
                                        r.stderr.decode("utf-8", "replace"))
        if comprobar and r.returncode != 0:
            raise Fallo(f"{' '.join(orden)}: {r.stderr.strip()}")
        return r.stdout

    def xprop_raiz(self, atomo):
        return self._x("xprop", "-root", atomo)

    def apiladas(self):
        """The managed windows, the bottom first (the window manager's stacking list)."""
        return _ids(self.xprop_raiz("_NET_CLIENT_LIST_STACKING").split("=", 1)[-1])

    def titulo(self, w):
        return self._x("xdotool", "getwindowname", str(w)).rstrip("\n")

    def duena(self, w):
        """The window w is transient for (WM_TRANSIENT_FOR), or None."""
        ids = _ids(self._x("xprop", "-id", hex(w), "WM_TRANSIENT_FOR"))
        return ids[0] if ids else None

    def estado(self, w):
        return self._x("xprop", "-id", hex(w), "_NET_WM_STATE", "WM_STATE")

    def visible(self, w):
        return "Normal" in self._x("xprop", "-id", hex(w), "WM_STATE") and "HIDDEN" not in self.estado(w)

    def activa(self):
        ids = _ids(self.xprop_raiz("_NET_ACTIVE_WINDOW").split("=", 1)[-1])
        return ids[0] if ids else None

    def ventanas(self):
        """(id, title) of the visible managed windows, the bottom first."""
        return [(w, self.titulo(w)) for w in self.apiladas() if self.visible(w)]

    def inventario(self):
        """Every managed window, the bottom first: id, title, owner, states and place (for the
        record a failure leaves)."""
        lineas = []
        for w in self.apiladas():
            estado = " ".join(self.estado(w).split())
            lugar = " ".join(self._x("xdotool", "getwindowgeometry", str(w)).split()[3:])
            lineas.append(f"{hex(w)} «{self.titulo(w)}» dueña={hex(self.duena(w) or 0)} {lugar} {estado}")
        return "\n".join(lineas)

    def buscar(self, patron):
        r = re.compile(patron)
        for w, t in reversed(self.ventanas()):
            if r.search(t):
                return w
        return None

    def esperar(self, condicion, segundos, que):
        limite = time.time() + segundos
        while True:
            valor = condicion()
            if valor:
                return valor
            if time.time() > limite:
                raise Fallo(que)
            time.sleep(0.2)

    def esperar_ventana(self, patron, segundos=20):
        return self.esperar(lambda: self.buscar(patron), segundos,
                            f"no aparece la ventana «{patron}»; se ven: {[t for _, t in self.ventanas()]}")

    def esperar_cierre(self, w, segundos=10):
        self.esperar(lambda: w not in self.apiladas() or not self.visible(w), segundos,
                     f"la ventana «{self.titulo(w)}» no se cierra")

    def geometria(self, w):
        """The client area on the screen: x, y, width, height."""
        salida = self._x("xwininfo", "-id", hex(w))
        valor = lambda campo: int(re.search(campo + r":\s+(-?\d+)", salida).group(1))
        return (valor("Absolute upper-left X"), valor("Absolute upper-left Y"), valor("Width"),
                valor("Height"))

    def pixeles(self, x, y, an, al):
        """The screen's pixels in a rectangle, as raw RGB bytes, row after row."""
        fd, ruta = tempfile.mkstemp(suffix=".rgb", dir=self.carpeta)
        os.close(fd)
        try:
            self._x("import", "-window", "root", "-crop", f"{an}x{al}+{x}+{y}", "-depth", "8", "rgb:" + ruta,
                    comprobar=True)
            with open(ruta, "rb") as f:
                return f.read()
        finally:
            os.remove(ruta)

    # ---- input

    def mover(self, x, y):
        self._x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.3)

    def arrastrar(self, x, y, x2, y2):
        """Presses the left button at (x, y), moves to (x2, y2) in two steps and lets go."""
        self._x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.2)
        self._x("xdotool", "mousedown", "1")
        time.sleep(0.3)
        self._x("xdotool", "mousemove", str((x + x2) // 2), str((y + y2) // 2))
        time.sleep(0.3)
        self._x("xdotool", "mousemove", str(x2), str(y2))
        time.sleep(0.3)
        self._x("xdotool", "mouseup", "1")
        time.sleep(0.5)

    def clic(self, x, y, boton=1):
        self._x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.1)
        self._x("xdotool", "click", str(boton))
        time.sleep(0.3)

    def doble_clic_en(self, w, dx, dy):
        x, y, _, _ = self.geometria(w)
        self._x("xdotool", "mousemove", str(x + dx), str(y + dy))
        time.sleep(0.1)
        self._x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.3)

    def clic_en(self, w, dx, dy, boton=1):
        x, y, _, _ = self.geometria(w)
        self.clic(x + dx, y + dy, boton)

    def teclas(self, *teclas):
        for t in teclas:
            self._x("xdotool", "key", "--clearmodifiers", t)
            time.sleep(0.25)

    def escribir(self, texto):
        self._x("xdotool", "type", "--delay", "40", texto)
        time.sleep(0.2)

    def activar(self, w):
        self._x("xdotool", "windowactivate", str(w))
        time.sleep(0.5)

    def foto(self, nombre):
        if not shutil.which("import"):
            return None
        ruta = os.path.join(self.carpeta, nombre + ".png")
        self._x("import", "-window", "root", ruta)
        return ruta

    # ---- what the user must see

    def comprobar_encima(self, caja, duena, segundos=5):
        """caja is transient for duena and above it in the stacking order (within `segundos`: the
        window manager restacks after a click in its own time; a box left below stays below)."""
        limite = time.time() + segundos
        while True:
            try:
                return self._encima(caja, duena)
            except Fallo:
                if time.time() > limite:
                    raise
                time.sleep(0.2)

    def _encima(self, caja, duena):
        orden = self.apiladas()
        if caja not in orden:
            raise Fallo(f"«{self.titulo(caja)}» no está en la lista del gestor de ventanas")
        transitoria = self.duena(caja)
        if transitoria != duena:
            raise Fallo(f"«{self.titulo(caja)}» es transitoria para {hex(transitoria) if transitoria else 'nadie'}"
                        f", no para «{self.titulo(duena)}» ({hex(duena)})")
        if duena in orden and orden.index(caja) < orden.index(duena):
            raise Fallo(f"«{self.titulo(caja)}» está debajo de «{self.titulo(duena)}»")


def carpeta_temporal(prefijo):
    return tempfile.mkdtemp(prefix=prefijo)
