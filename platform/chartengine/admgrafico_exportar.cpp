// Exports of the chart (its picture as PNG or BMP, the bars of its series as text), its picture
// for printing, and the messages the view hands the engine.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/codepage.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "ui/commdlg.h"
#include "ui/dc.h"
#include "ui/gdi.h"
#include "ui/surface.h"
#include "yrbcore/simbolo.h"

QImage CAdministradorGrafico::Imagen(BOOL bParaImprimir) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(std::max(1, m_rcCliente.Width()), std::max(1, m_rcCliente.Height()), 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&bmp);
  // Printing objects know they print.
  // The picture as shown, without the crosshair and the tracker.
  const BOOL cruz = m_bCruz;
  m_bCruz = FALSE;
  m_bSinSuperpuesto = true;
  if (bParaImprimir) {
    for (auto& o : m_Propios) o->SetPrinting(TRUE);
    ActualizarGrafico();
  }
  RePintar(&dc);
  if (bParaImprimir) {
    for (auto& o : m_Propios) o->SetPrinting(FALSE);
    ActualizarGrafico();
  }
  m_bCruz = cruz;
  m_bSinSuperpuesto = false;
  QImage imagen = dc.GetSurface()->Snapshot().copy();
  dc.SelectObject(anterior);
  return imagen;
}

BOOL CAdministradorGrafico::ExportarFormatoImagen(CString ruta) {
  if (ruta.IsEmpty()) {
    CFileDialog dlg(FALSE, "png", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Imagen PNG (*.png)|*.png|Mapa de bits (*.bmp)|*.bmp||", nullptr);
    if (dlg.DoModal() != IDOK) return FALSE;
    ruta = dlg.GetPathName();
  }
  const QImage imagen = Imagen(FALSE);
  CString ext = ruta.Right(4);
  ext.MakeLower();
  const bool bien = ext == ".bmp" ? imagen.save(QString::fromUtf8(ruta.GetString()), "BMP")
                                  : orv::SaveImagePng(imagen, ruta.GetString());
  if (!bien) {
    CString texto;
    texto.Format("No se pudo guardar la imagen en «%s».", ruta.GetString());
    AfxMessageBox(texto, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  return TRUE;
}

BOOL CAdministradorGrafico::ExportarFormatoTexto(CString ruta, int nSerie) {
  CFuenteDatos* serie = GetSerie(nSerie < 0 ? 0 : nSerie);
  if (serie == nullptr || ruta.IsEmpty()) return FALSE;
  // The calculations drawn on the series, in the order of the panes.
  std::vector<CFuenteDatos*> lineas;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos()) {
      CFuenteDatos* f = o->GetFuente();
      if (f != nullptr && f != serie && ClaseObjeto(o) == CLASE_OBJ_INDICADOR && f->GetFuentePrimaria(0) == serie)
        lineas.push_back(f);
    }
  int decimales = 2;
  if (const tagSIMBOLO* s = serie->GetSimbolo(0); s != nullptr && s->Decimales >= 0 && s->Decimales <= 10)
    decimales = s->Decimales;
  auto numero = [](double v, int d) {
    CString t;
    if (v != YRB_SIN_VALOR && v == v) t.Format("%.*f", d, v);
    return t;
  };
  std::string texto;
  CString cabecera = "Fecha\tHora\tApertura\tMáximo\tMínimo\tCierre\tVolumen";
  for (CFuenteDatos* f : lineas)
    for (int l = 0; l < std::max(1, f->GetTotalLineas()); ++l) cabecera += "\t" + f->GetNombreFuente();
  texto += orv::Utf8ToCp1252(cabecera.GetString()) + "\r\n";
  for (int b = 0; b < serie->GetTotalDatos(0); ++b) {
    CString linea;
    const long f = serie->GetDatos(b, CAMPO_FECHA, 0).GetInt(), h = serie->GetDatos(b, CAMPO_HORA, 0).GetInt();
    linea.Format("%02ld/%02ld/%04ld\t", f % 100, (f / 100) % 100, f / 10000);
    if (h != 0 || serie->GetTipoFuente() != FUENTE_DIARIA) linea.AppendFormat("%02ld:%02ld", h / 100, h % 100);
    for (int campo : {CAMPO_APERTURA, CAMPO_MAXIMO, CAMPO_MINIMO, CAMPO_CIERRE})
      linea += "\t" + numero(serie->GetDatos(b, campo, 0).GetDouble(), decimales);
    linea += "\t" + numero(serie->GetDatos(b, CAMPO_VOLUMEN, 0).GetDouble(), 0);
    for (CFuenteDatos* fuente : lineas)
      for (int l = 0; l < std::max(1, fuente->GetTotalLineas()); ++l)
        linea += "\t" + numero(b < fuente->GetTotalDatos(0) ? fuente->GetDatos(b, 0, l).GetDouble() : YRB_SIN_VALOR,
                               decimales);
    texto += orv::Utf8ToCp1252(linea.GetString()) + "\r\n";
  }
  if (!orv::AtomicWriteFile(ruta.GetString(), texto)) {
    CString aviso;
    aviso.Format("No se pudo escribir el fichero «%s».", ruta.GetString());
    AfxMessageBox(aviso, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  return TRUE;
}

void CAdministradorGrafico::ImprimirEn(CDC* pDC, const CRect& rcPagina) {
  if (pDC == nullptr || rcPagina.IsRectEmpty() || m_rcCliente.IsRectEmpty()) return;
  // The sheet fitted to the printable area, its proportions kept.
  const QImage imagen = Imagen(TRUE);
  const double escala = std::min(static_cast<double>(rcPagina.Width()) / imagen.width(),
                                 static_cast<double>(rcPagina.Height()) / imagen.height());
  const int ancho = static_cast<int>(imagen.width() * escala), alto = static_cast<int>(imagen.height() * escala);
  pDC->DrawImage(rcPagina.left, rcPagina.top, imagen, ancho, alto);
}

LRESULT CAdministradorGrafico::OnMessageAdmGraficoControl(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case 0x10000:  // the embedded chart's own engine: chart-object mode
      m_bModoOG = lParam == 1;
      return 1;
    case 0x20000:  // a quote table of the chart loaded
      ActualizarGrafico();
      return 1;
    case 0x50000: {  // print the embedded chart into the host's printing context
      auto* bloque = reinterpret_cast<tagBLOQUE_IMPRESION*>(lParam);
      if (bloque == nullptr || bloque->pDC == nullptr) return 0;
      ImprimirEn(bloque->pDC, bloque->rc);
      return 1;
    }
    case 0x60000:  // the program's options changed
      ActualizarGrafico();
      return 1;
    default: return 0;
  }
}

int CAdministradorGrafico::OnMessageGDI(UINT nCodigo, LPARAM lParam) {
  // Offered to the objects until one takes it (a quote table's or a ticker's message).
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : std::vector<CObjetoGrafico*>(v->GetObjetos()))
      if (int r = o->OnMessageGDI(nCodigo, lParam)) return r;
  return 0;
}
