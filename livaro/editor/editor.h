// livaro --editor: the data server's own window to list, edit and delete symbols and to edit the
// markets and their sessions (the symbol editor library), started by the user.
//
// It loads "Vendors.txt", "Mercados.dat" and "Simbolos.dat" from <dir>/Datos/General/ (a file
// that cannot be read gives a box naming it and the editor opens nothing), and keeps its grid's
// layout in a compound file of its own, <dir>/Livaro/EditorSimbolos.stg, held open (and so
// locked) while the editor runs: a second editor on the same folder is refused with a box.
// After every change that reached the files it tells a running server (avisoservidor.h).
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
};

// Runs the editor until its window is closed: the exit status (1 when there is no display, a
// file cannot be read, another editor holds the folder or a script line failed).
int EjecutarEditor(int argc, char** argv, const OpcionesEditor& opciones);

}  // namespace orv::livaro
