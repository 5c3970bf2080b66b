// The script runner of the picture tools: one action a line, run against a program of the window
// layer in process (tools/appshot for the workstation, livaro --editor for the symbol editor).
//
//   # a comment                       (blank lines and lines starting with '#' are skipped)
//   profile Inicio SolicitarUsuarioPassword 1
//   answer 130 1003=demo 1004=secreto shot=conexion.png Conectar
//   command "Opciones de inicio"
//   shot arranque.png                 (taken once the program is idle, its bars updated)
//   shot grafico.png activa           (the active document window only)
//   shot editor.png emergentes        (the main window with the program's visible pop-up windows,
//                                      such as the property editor and the data inspector, over it)
//   shot todo.png pantalla            (the whole screen: every visible window of the program where
//                                      it lies, in Z order, such as strips along the screen's edge)
//   shot ide.png ventana Orvantis      (the visible top-level window whose title starts with the
//                                      text: a window of the program other than the main one)
//
// Words are separated by blanks; double quotes group a text (also inside a word: 1003="Ana M").
// `profile` and `answer` lines that come before the first other action take effect before the
// program starts, so they shape the start-up and answer its dialogs. `open` takes a path relative
// to the application directory (a missing file there is made empty first) or an absolute
// one. In an `answer` line a check box or a radio button takes 1 (checked: a click when it is not)
// or 0; a drop-down list takes the text of the entry to choose (chosen as a click on it in the
// opened list); a grid takes celda:COLUMN,ROW, a click on that cell (1236=celda:0,2); other
// controls take the text. The steps run in their order, a wait=MS where it stands, then shot=.
// A grid cell that lies outside the grid's window is scrolled into it first. `answer hoja ...`
// answers the next property sheet (its controls are those of its pages). `answer caja
// IDOK|IDYES|IDNO|IDCANCEL` answers the next message box. `key` types into the focused
// window: characters, {Esc}, {Enter}, {Tab}, {Del}, {F1}..{F12}, and '^' holding Ctrl for the
// next key (^{F12}). `command` takes a command number or its text in the main menu.
//
// Actions live in one table: a program adds its own with RegistrarAccion.
#pragma once

#include "base/message.h"
#include "base/types.h"

#include <QImage>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDialog;
class CWinApp;

namespace orv {
class ScriptedUiDriver;
}

namespace orv::guion {

struct Linea {
  int numero = 0;
  std::vector<std::string> palabras;  // the action first
};

// Splits a script into its lines of words. False with the reason (and line) when a quote is not
// closed.
bool LeerGuion(const std::string& texto, std::vector<Linea>& lineas, std::string* error, int* lineaError);
// Reads a script file and checks that every line's action is in the table. False with the reason
// and its line (0 when the file cannot be read).
bool CargarGuion(const std::string& ruta, std::vector<Linea>& lineas, std::string* error, int* lineaError);

class Contexto;

// What an action does with its words (without the action's own name): empty when it went well,
// else the reason.
using Ejecutor = std::function<std::string(Contexto& contexto, const std::vector<std::string>& argumentos)>;

struct Accion {
  std::string nombre;
  // Whether a line of this action that comes before any other action runs before the program
  // starts.
  bool antesDeArrancar = false;
  Ejecutor ejecutar;
};

// Adds (or replaces) an action of the table.
void RegistrarAccion(Accion accion);
// The action of that name, or null.
const Accion* BuscarAccion(const std::string& nombre);

// What the actions work on.
class Contexto {
public:
  virtual ~Contexto() = default;
  // The application, once it runs (null before); its main window is the program's window.
  CWinApp* app = nullptr;
  // The menu resource whose texts `command` names.
  UINT menuPrincipal = 0;
  // Where pictures go (ends in '/').
  std::string salida;
  // Answers waiting for the next dialog of each template.
  std::map<UINT, std::vector<std::function<void(CDialog&)>>> respuestasDialogo;
  // Failures of scripts that run inside dialogs (the line number and the reason).
  std::vector<std::pair<int, std::string>> fallosDiferidos;
  int lineaActual = 0;
};

// The full path of a picture name in the output folder.
std::string RutaSalida(const Contexto& contexto, const std::string& nombre);
// The output folder of a name given on the command line (made when missing), ending in '/'.
std::string CarpetaSalida(const std::string& nombre);

// Every dialog of the driver takes the next answer queued for its template; one without an answer
// is finished as nobody pressed anything but Enter and reported on the standard error, as is a
// box without an answer (it takes its default button). `programa` starts those lines.
void ResponderDialogos(ScriptedUiDriver& driver, Contexto& contexto, const std::string& programa);
// Runs lines[desde, ...) while they succeed; the first failure (its line and reason, a deferred
// one included) ends the run. True when every line ran.
bool EjecutarLineas(Contexto& contexto, const std::vector<Linea>& lineas, std::size_t desde, int* lineaFallo,
                    std::string* motivo);
// After the program closed: the first deferred failure, or an answer queued for a dialog nobody
// opened. True when there is none.
bool ComprobarFinal(const Contexto& contexto, int* lineaFallo, std::string* motivo);

// Helpers the actions share.
// Lets the program do what waits, as a user waits between two actions.
void Asentar();
// Runs messages (and the program's timers) for a while.
void Esperar(long long ms);
// A whole number that is the whole text.
bool Entero(const std::string& texto, long long& valor);
// A window as it shows now (redrawn first).
QImage ImagenDeVentana(HWND ventana);
// A picture of a window as it shows now (redrawn first).
bool GuardarImagen(HWND ventana, const std::string& ruta);
// Lets the program reach idle time (its bars and menus updated).
void HastaReposo(Contexto& contexto);

}  // namespace orv::guion
