// The chart archive ("MGDFile"): the sheets' records and the document record.
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "charts/multigraphdoc.h"
#include "utilkit/cmdgenerator.h"

namespace orv {

namespace {

constexpr int kComandoHoja = 100;
constexpr int kComandoDocumento = 400;

CString Cabecera(int id) {
  CCmdGenerator cmd;
  cmd.NewCommand(1, id, "", "", "");
  return cmd.GetCommand();
}

// The stream ends right where the archive reads next.
bool EnElFinal(CArchive& ar) {
  ar.Flush();
  CFile* f = ar.GetFile();
  return f->GetPosition() >= f->GetLength();
}

}  // namespace

void EscribirArchivoGrafico(CArchive& ar, const std::vector<CHojaArchivo*>& hojas, const CString& comandoDocumento) {
  const CString cabeceraHoja = Cabecera(kComandoHoja);
  for (CHojaArchivo* hoja : hojas) {
    if (hoja == nullptr || !hoja->GetSerializarHoja()) continue;
    ar << (cabeceraHoja + hoja->GetComandoHoja());
    hoja->EscribirMotor(ar);
  }
  ar << (Cabecera(kComandoDocumento) + comandoDocumento);
}

tagLECTURA_GRAFICO LeerArchivoGrafico(CArchive& ar, CDestinoArchivoGrafico& destino) {
  tagLECTURA_GRAFICO lectura;
  BOOL documento = FALSE;  // the last record read was the document record
  try {
    while (!EnElFinal(ar)) {
      CString texto;
      ar >> texto;
      if (texto.IsEmpty()) continue;
      documento = FALSE;
      CCmdGenerator cmd;
      cmd.SetCommand(texto);
      destino.Avanzar(texto.GetLength());
      switch (cmd.GetIDCommand()) {
        case kComandoHoja: {
          CHojaArchivo* hoja = destino.GetHoja(lectura.nHojas);
          if (hoja == nullptr) {
            // No page to read the sheet into: what follows cannot be placed.
            lectura.bDanado = TRUE;
            return lectura;
          }
          hoja->SetComandoHoja(texto);
          ++lectura.nHojas;
          int avance = 0;
          if (!hoja->LeerMotor(ar, avance)) lectura.bDanado = TRUE;
          destino.Avanzar(avance);
          break;
        }
        case kComandoDocumento:
          destino.SetComandoDocumento(texto);
          documento = TRUE;
          break;
        default:
          break;
      }
    }
  } catch (CException* e) {
    e->Delete();
    lectura.bDanado = TRUE;
    return lectura;
  }
  if (!documento) lectura.bDanado = TRUE;
  return lectura;
}

}  // namespace orv
