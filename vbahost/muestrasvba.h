// The sample systems and indicators the program ships, made ready to place. A first start copies
// their project files into Documentos/Vba/ but nothing compiles them; so that the insert dialogs
// are not empty on a first use, the program builds them into the catalog the first time one of
// those dialogs opens (CAdmProyectosVba::ListarMuestrasNoRegistradas finds them).
//
// CPreparacionMuestras::Incorporar builds the files one after another on the GUI thread, as the
// batch incorporation does (CAdmProyectosVba::IncorporarArchivo; build errors are not shown one
// by one meanwhile), in the window "Preparando ejemplos" with the text
// "Compilando los sistemas e indicadores de ejemplo para que pueda insertarlos.", the file in
// hand ("«MiSistema.vba» (1 de 2)…") and a progress bar. The window has no close box and goes when
// the last file is done; the files whose build failed are then listed in one message:
// "No se pudieron preparar estos ejemplos:\n\n<files>\nPuede incorporarlos más tarde con
// «Incorporar nuevos proyectos VBA»." GUI thread only.
#pragma once

#include <vector>

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"

class CAdmProyectosVba;

inline constexpr UINT IDD_PREPARANDO_MUESTRAS = 25010;
inline constexpr UINT IDC_PREPARANDO_ARCHIVO = 25011;
inline constexpr UINT IDC_PREPARANDO_PROGRESO = 25012;

class CPreparacionMuestras {
public:
  // Builds each file into the catalog, showing the window meanwhile (over the main window when
  // there is one). How many were built.
  int Incorporar(CAdmProyectosVba& adm, const CStringArray& rutas);

  // What the window's file line said, step by step (a file that could not be opened shows none).
  const std::vector<CString>& GetTextos() const { return m_Textos; }
  // The files whose build failed or that could not be opened.
  const CStringArray& GetFallidos() const { return m_Fallidos; }

  // "«<file name>» (n de total)…"
  static CString TextoArchivo(const CString& ruta, int n, int total);

private:
  std::vector<CString> m_Textos;
  CStringArray m_Fallidos;
};
