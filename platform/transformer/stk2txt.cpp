/*
 * Turns a statistics file into a text file beside it. Translate gets the path from the user and
 * reports the result; Convertir does the work without any dialog: it reads the trades, has the
 * registered statistics calculate their values, and writes what Texto makes of them. Text stays
 * UTF-8 until it is written.
 */
#include "transformer/stk2txt.h"

#include "base/codepage.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "systemsengine/archivoestadistica.h"
#include "ui/dialogs/commdlg.h"
#include "utilkit/appdir.h"

namespace {

constexpr const char* kFiltro = "Archivos de estadística (*.stk)|*.stk||";

}  // namespace

CString CStk2Txt::RutaTexto(const CString& rutaStk) { return CString(orv::ReplaceExtension(rutaStk.View(), ".txt")); }

std::string CStk2Txt::Texto(const CString& info, const std::vector<tagVALOR_ESTADISTICA>& valores) {
  std::string s = "Sistema: " + std::string(info.View()) + "\n";
  for (const tagVALOR_ESTADISTICA& v : valores) s += std::string(v.nombre.View()) + ": " + std::string(v.valor.View()) + "\n";
  return s;
}

BOOL CStk2Txt::Convertir(const CString& rutaStk, CString& rutaTxt, CString& error) {
  // Both results are cleared first, so a caller that reuses its variables never sees those of an
  // earlier conversion.
  rutaTxt.Empty();
  error.Empty();
  CString info;
  std::vector<tagNEGOCIO> negocios;
  if (!LeerArchivoEstadistica(rutaStk, info, negocios, error)) return FALSE;
  std::vector<tagVALOR_ESTADISTICA> valores;
  // Fails when the program has registered no statistics; nothing has been written by then.
  if (!CalcularResultados(negocios, valores)) {
    error = "el programa no tiene el cálculo de estadísticas";
    return FALSE;
  }
  const CString destino = RutaTexto(rutaStk);
  // The file appears whole or not at all, so a failed write leaves no half text.
  if (!orv::AtomicWriteFile(destino.View(), orv::Utf8ToCp1252(Texto(info, valores)))) {
    error = "no se puede escribir «" + destino + "»";
    return FALSE;
  }
  rutaTxt = destino;
  return TRUE;
}

BOOL CStk2Txt::Translate() {
  const CString carpeta = GetAppDirectory() + "Datos/Estadistica/";
  CFileDialog dlg(TRUE, "stk", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFiltro, m_pParent);
  // Without the folder the dialog starts where it can.
  if (VerifyPath(carpeta)) dlg.m_ofn.lpstrInitialDir = carpeta.GetString();
  // A cancelled dialog ends without a message.
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString ruta = dlg.GetPathName();
  CString txt, error;
  if (!Convertir(ruta, txt, error)) {
    AfxMessageBox("No se pudo convertir la estadística «" + ruta + "»: " + error + ".", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  AfxMessageBox("Estadística convertida en «" + txt + "».", MB_OK | MB_ICONINFORMATION);
  return TRUE;
}
