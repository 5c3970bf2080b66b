// livaro --editor: the data server's own window to list, add, edit and delete symbols and to edit
// the markets and their sessions (the symbol editor library), started by the user.
//
// It loads "Vendors.txt", "Mercados.dat" and "Simbolos.dat" from <dir>/Datos/General/ (a file
// that cannot be read gives a box naming it and the editor opens nothing), and keeps its grid's
// layout in a compound file of its own, <dir>/Livaro/EditorSimbolos.stg, held open (and so
// locked) while the editor runs: a second editor on the same folder is refused with a box.
// After every change that reached the files it tells a running server (avisoservidor.h).
//
// A new symbol (livaro --editor --nuevo CODIGO [--tipo LETRA]) starts as a record of its code and
// kind (NuevoSimbolo), opens in its kind's sheet over the editor, and joins the file when the
// sheet closes with OK.
#pragma once

#include "markets/mercados.h"
#include "storage/storage.h"
#include "symboleditor/gridsimbolos.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"

#include <functional>
#include <string>

class CWnd;

namespace orv::livaro {

inline constexpr const char* kFicheroLayoutEditor = "EditorSimbolos.stg";
inline constexpr const char* kTextoEditorAbierto = "Ya hay un editor de símbolos abierto en esta carpeta.";
inline constexpr const char* kTextoSinPantalla =
    "livaro: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY); el editor de símbolos necesita un escritorio gráfico.";

// The markets sheet as the editor runs it, over the market table (which it may store); it calls
// `alGuardar` after every write of "Mercados.dat" (a market stored or deleted).
using HojaMercados =
    std::function<void(CWnd* padre, CAdmMercados& mercados, const std::function<void()>& alGuardar)>;

// The files the editor works on and its layout storage.
class CDatosEditor {
public:
  // `dir` is the application directory (ends in '/').
  explicit CDatosEditor(std::string dir);
  ~CDatosEditor();
  CDatosEditor(const CDatosEditor&) = delete;
  CDatosEditor& operator=(const CDatosEditor&) = delete;

  // Reads the three files. False with the box's text (naming the file) in *error.
  bool Cargar(std::string* error);
  // Opens the layout storage (made when missing or not a compound file) and holds it. False with
  // the box's text in *error; kTextoEditorAbierto when another editor holds it.
  bool AbrirLayout(std::string* error);

  // The first record of a new symbol of kind `tipo` (a letter with a sheet: F, I, V, U, D) and code
  // `codigo`, the vendor's code, the market's and the ticker ("010001ACX"): its vendor's name, its
  // market, the market's week of sessions (in the market's local time) and decimals, the place of
  // its price files, every database kept, and the ticker as its name until the sheet gives another.
  // False with the reason when the kind or the code will not do (ComprobarCodigo) or the symbol
  // exists.
  bool NuevoSimbolo(const std::string& codigo, const std::string& tipo, tagSIMBOLO& simbolo, std::string* error);
  // Whether a code may name a new symbol of `mercado` (any market when empty): at most 22
  // characters, unaccented letters, digits, '.', '-' and '_' (it names the symbol's price files),
  // the code of a vendor of Vendors.txt, then that of a market of Mercados.dat, then the ticker; and
  // no symbol of the database has it in that market. False with the reason.
  bool ComprobarCodigo(const CString& codigo, const CString& mercado, std::string* error);

  const std::string& Directorio() const { return m_dir; }
  std::string RutaGeneral(const char* fichero) const { return m_dir + "Datos/General/" + fichero; }
  std::string RutaLayout() const { return m_dir + "Livaro/" + kFicheroLayoutEditor; }
  IStorage* Layout() const { return m_layout; }

  CAdmDataVendor vendors;
  CAdmMercados mercados;
  CAdmSimbolos simbolos{&mercados};

private:
  std::string m_dir;
  IStorage* m_layout = nullptr;
};

struct OpcionesEditor {
  std::string dir;     // the application directory (normal form, ends in '/')
  std::string guion;   // a script of picture actions to run (empty: none)
  std::string salida;  // where the script's pictures go (empty: the current folder)
  std::string nuevo;   // the code of a symbol to add (empty: none)
  std::string tipo = "V";  // the kind letter of that symbol
};

// Runs the editor until its window is closed: the exit status (1 when there is no display, a
// file cannot be read, another editor holds the folder, the new symbol will not do or a script
// line failed). With a new symbol its sheet opens as soon as the window shows.
int EjecutarEditor(int argc, char** argv, const OpcionesEditor& opciones);

}  // namespace orv::livaro
