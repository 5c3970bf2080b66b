// The main window's title: the product and its version, the workspace and the active document.
//
//   no document window:          "Orvantis  2.0", or "<workspace> : Orvantis  2.0" while a
//                                workspace is open (set only when it differs, ignoring case);
//   a document window is active: "<workspace> : Orvantis  2.0 - <its caption>", without the
//                                document part while the window is maximised (the frame shows it);
//                                a caption that is empty leaves the title as it is.
#pragma once

#include "base/cstring.h"

#include <optional>

namespace orv::app {

struct EstadoTitulo {
  bool hayDocumento = false;        // a document window is active
  CString textoDocumento;           // its caption
  bool documentoMaximizado = false;
  CString nombreWks;                // the workspace manager's name
  bool wksAbierto = false;          // the workspace manager's open flag
  CString tituloActual;
};

// "Orvantis  " and the program's version ("2,0,0,0") without blanks, commas as points, its first
// three characters: "Orvantis  2.0".
CString TextoProducto(const CString& version);

// The title the frame takes, or nothing when it keeps the one it has.
std::optional<CString> NuevoTitulo(const EstadoTitulo& estado, const CString& producto);

}  // namespace orv::app
