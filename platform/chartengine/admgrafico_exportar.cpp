// Exports of the chart (its picture as PNG or BMP, the bars of its series as text, the sheet as an
// HTML page with both), its picture for printing, and the messages and commands the view hands the
// engine.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/textohtml.h"
#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "grid/actualizacion.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/surface.h"
#include "yrbcore/parametros.h"
#include "yrbcore/simbolo.h"

namespace {

// Writes a file whole or not at all; a failure is reported in a message box.
BOOL EscribirFichero(const CString& ruta, const std::string& contenido) {
  if (orv::AtomicWriteFile(ruta.GetString(), contenido)) return TRUE;
  CString aviso;
  aviso.Format("No se pudo escribir el fichero «%s».", ruta.GetString());
  AfxMessageBox(aviso, MB_OK | MB_ICONERROR);
  return FALSE;
}

// Text for an HTML page: the characters that mean markup written as references.
std::string Html(const CString& texto) { return orv::EscaparHtml(texto.View()); }

// The path an export writes: the one given, or the one the user chooses in a save dialog (FALSE
// when cancelled).
BOOL PedirRuta(CString& ruta, const char* extension, const char* filtro) {
  if (!ruta.IsEmpty()) return TRUE;
  CFileDialog dlg(FALSE, extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, nullptr);
  if (dlg.DoModal() != IDOK) return FALSE;
  ruta = dlg.GetPathName();
  return TRUE;
}

// Writes a picture as PNG (BMP for a ".bmp" path); a failure is reported in a message box.
BOOL GuardarImagen(const QImage& imagen, const CString& ruta) {
  CString ext = ruta.Right(4);
  ext.MakeLower();
  const bool bien = ext == ".bmp" ? imagen.save(QString::fromUtf8(ruta.GetString()), "BMP")
                                  : orv::SaveImagePng(imagen, ruta.GetString());
  if (bien) return TRUE;
  CString texto;
  texto.Format("No se pudo guardar la imagen en «%s».", ruta.GetString());
  AfxMessageBox(texto, MB_OK | MB_ICONERROR);
  return FALSE;
}

// The headings of a calculation's lines in the text export: the calculation's name for its only
// line; when it draws more, each line's own name after it ("Bandas de Bollinger: Banda superior"),
// or the name alone for the line named as the calculation.
std::vector<CString> CabecerasLineas(CFuenteDatos* pFuente, const CString& nombre) {
  std::vector<CString> propios;
  if (CParametros* p = pFuente->GetParametros())
    for (INT_PTR i = 0; i < p->GetSize(); ++i)
      if (p->GetAt(i).DesFormal == PARAM_DES_SALIDA && p->GetAt(i).Tipo == PARAM_TIPO_DATAIDENTIFIER)
        propios.push_back(p->GetAt(i).GetNombre());
  const int lineas = std::max(1, pFuente->GetTotalLineas());
  std::vector<CString> cabeceras;
  for (int l = 0; l < lineas; ++l) {
    CString linea = static_cast<std::size_t>(l) < propios.size() ? propios[static_cast<std::size_t>(l)] : CString();
    if (linea.IsEmpty()) linea.Format("Línea %d", l + 1);
    if (lineas == 1 || linea.CompareNoCase(nombre) == 0)
      cabeceras.push_back(nombre);
    else
      cabeceras.push_back(nombre + ": " + linea);
  }
  return cabeceras;
}

}  // namespace

QImage CAdministradorGrafico::Imagen(BOOL bParaImprimir) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(std::max(1, m_rcCliente.Width()), std::max(1, m_rcCliente.Height()), 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&bmp);
  // Printing objects know they print.
  // The picture as shown, without the crosshair, the tracker and the panes' buttons (as a printed
  // page has none): the captions of the panes drawn already are drawn again without them, and with
  // them once more afterwards, for the screen.
  const BOOL cruz = m_bCruz;
  m_bCruz = FALSE;
  m_bSinSuperpuesto = true;
  auto captions = [this] {
    for (auto& v : m_Ventanas)
      if (!v->GetSucia()) DibujarCaptionEnImagen(v.get());
  };
  captions();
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
  captions();
  QImage imagen = dc.GetSurface()->Snapshot().copy();
  dc.SelectObject(anterior);
  return imagen;
}

BOOL CAdministradorGrafico::ExportarFormatoImagen(CString ruta) {
  if (!PedirRuta(ruta, "png", "Imagen PNG (*.png)|*.png|Mapa de bits (*.bmp)|*.bmp||")) return FALSE;
  return GuardarImagen(Imagen(FALSE), ruta);
}

std::vector<std::vector<CString>> CAdministradorGrafico::TablaExportacion(int nSerie) {
  std::vector<std::vector<CString>> tabla;
  CFuenteDatos* serie = GetSerie(nSerie < 0 ? 0 : nSerie);
  if (serie == nullptr) return tabla;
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
    if (EsValor(v)) t.Format("%.*f", d, v);
    return t;
  };
  std::vector<CString> cabecera{"Fecha", "Hora", "Apertura", "Máximo", "Mínimo", "Cierre", "Volumen"};
  for (CFuenteDatos* f : lineas)
    for (const CString& c : CabecerasLineas(f, GetNombreFuente(f))) cabecera.push_back(c);
  tabla.push_back(std::move(cabecera));
  for (int b = 0; b < serie->GetTotalDatos(0); ++b) {
    std::vector<CString> fila;
    const long f = serie->GetDatos(b, CAMPO_FECHA, 0).GetInt(), h = serie->GetDatos(b, CAMPO_HORA, 0).GetInt();
    CString fecha, hora;
    fecha.Format("%02ld/%02ld/%04ld", f % 100, (f / 100) % 100, f / 10000);
    if (h != 0 || serie->GetTipoFuente() != FUENTE_DIARIA) hora.Format("%02ld:%02ld", h / 100, h % 100);
    fila.push_back(fecha);
    fila.push_back(hora);
    for (int campo : {CAMPO_APERTURA, CAMPO_MAXIMO, CAMPO_MINIMO, CAMPO_CIERRE})
      fila.push_back(numero(serie->GetDatos(b, campo, 0).GetDouble(), decimales));
    fila.push_back(numero(serie->GetDatos(b, CAMPO_VOLUMEN, 0).GetDouble(), 0));
    for (CFuenteDatos* fuente : lineas)
      for (int l = 0; l < std::max(1, fuente->GetTotalLineas()); ++l)
        fila.push_back(numero(b < fuente->GetTotalDatos(0) ? fuente->GetDatos(b, 0, l).GetDouble() : YRB_SIN_VALOR,
                              decimales));
    tabla.push_back(std::move(fila));
  }
  return tabla;
}


BOOL CAdministradorGrafico::ExportarFormatoTexto(CString ruta, int nSerie) {
  const std::vector<std::vector<CString>> tabla = TablaExportacion(nSerie);
  if (tabla.empty() || ruta.IsEmpty()) return FALSE;
  std::string texto;
  for (const auto& fila : tabla) {
    CString linea;
    for (std::size_t i = 0; i < fila.size(); ++i) linea += (i > 0 ? "\t" : "") + fila[i];
    texto += std::string(linea.GetString()) + "\n";
  }
  return EscribirFichero(ruta, texto);
}

BOOL CAdministradorGrafico::ExportarFormatoHtml(CString ruta) {
  if (!PedirRuta(ruta, "htm", "Página HTML (*.htm;*.html)|*.htm;*.html||")) return FALSE;
  // The picture beside the page: the page's name with ".png".
  CString imagen = ruta;
  const int punto = imagen.ReverseFind('.'), barra = std::max(imagen.ReverseFind('/'), imagen.ReverseFind('\\'));
  if (punto > barra) imagen = imagen.Left(punto);
  imagen += ".png";
  const CString nombreImagen = imagen.Mid(barra + 1);
  CString titulo = m_Series.empty() ? CString("Gráfico") : GetNombreFuente(m_Series.front());
  if (titulo.IsEmpty()) titulo = "Gráfico";
  std::string pagina = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(titulo) +
                       "</title>\n</head>\n<body>\n<h1>" + Html(titulo) + "</h1>\n<p><img src=\"" +
                       Html(nombreImagen) + "\" alt=\"" + Html(titulo) + "\"></p>\n";
  const std::vector<std::vector<CString>> tabla = TablaExportacion(-1);
  if (!tabla.empty()) {
    pagina += "<table border=\"1\">\n";
    for (std::size_t f = 0; f < tabla.size(); ++f) {
      const char* celda = f == 0 ? "th" : "td";
      pagina += "<tr>";
      for (const CString& c : tabla[f]) pagina += std::string("<") + celda + ">" + Html(c) + "</" + celda + ">";
      pagina += "</tr>\n";
    }
    pagina += "</table>\n";
  }
  pagina += "</body>\n</html>\n";
  return GuardarImagen(Imagen(FALSE), imagen) && EscribirFichero(ruta, pagina);
}

BOOL CAdministradorGrafico::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case 24712:  // the sheet as an HTML page
      ExportarFormatoHtml(CString());
      return TRUE;
    case 24399:  // price alerts of the selected object
    case 24401:  // its alert settings
      MostrarAlertasSeleccionado();
      return TRUE;
    case 24403:  // alerts to a brokerage module: there is none to connect to
      return TRUE;
    default: return FALSE;
  }
}

void CAdministradorGrafico::ImprimirEn(CDC* pDC, const CRect& rcPagina) {
  if (pDC == nullptr || rcPagina.IsRectEmpty() || m_rcCliente.IsRectEmpty() || m_bImprimiendo) return;
  // The sheet as the screen lays it out: its size, and the bars in view.
  const CRect cliente = m_rcCliente;
  const long primera = m_Eje.GetPrimeraBarra();
  const double ancho = m_Eje.GetAnchoBarra();
  const int anchoDibujo = std::max(1, m_Eje.GetAnchoArea());

  // Laid out again on the page, at the printer's resolution: the strips, the texts and the pens
  // grow by the printer's dots per screen pixel, the panes take the page's height and the same bars
  // its width.
  const int ppp = pDC->GetDeviceCaps(LOGPIXELSY);
  m_Eje.SetEscalaPx(ppp > 0 ? ppp / 96.0 : 1.0);
  LOGFONT lf{};
  m_Fuente.GetLogFont(&lf);
  CFont fuente;
  lf.lfHeight = -m_Eje.Px(std::abs(static_cast<int>(lf.lfHeight)));
  fuente.CreateFontIndirect(&lf);
  m_pFuenteImpresion = &fuente;
  m_bImprimiendo = true;
  m_Impresion.SetEscala(static_cast<double>(rcPagina.Width()) / cliente.Width(),
                        static_cast<double>(rcPagina.Height()) / cliente.Height());
  for (auto& o : m_Propios) o->SetPrinting(TRUE);
  m_rcCliente = CRect(0, 0, rcPagina.Width(), rcPagina.Height());
  Recolocar();
  m_Eje.SetAnchoBarra(ancho * std::max(1, m_Eje.GetAnchoArea()) / anchoDibujo);
  m_Eje.SetPrimeraBarra(primera);

  const int nivel = pDC->SaveDC();
  pDC->OffsetViewportOrg(rcPagina.left, rcPagina.top);
  pDC->IntersectClipRect(0, 0, rcPagina.Width(), rcPagina.Height());
  for (auto& up : m_Ventanas) {
    CVentanaGrafico* v = up.get();
    ActualizarEscalas(v);
    const int dentro = pDC->SaveDC();
    pDC->IntersectClipRect(&v->GetArea());
    DibujarVentanaEn(pDC, v);
    pDC->RestoreDC(dentro);
  }
  for (int i = 1; i < GetNumeroVentanas(); ++i) {
    const CRect& r = GetVentana(i)->GetArea();
    const int alto = m_Eje.Px(kAltoDivisor);
    pDC->FillSolidRect(r.left, r.top - alto, r.Width(), alto, RGB(170, 174, 184));
  }
  DibujarEje(pDC);
  pDC->RestoreDC(nivel);

  // Back as the screen had it.
  for (auto& o : m_Propios) o->SetPrinting(FALSE);
  m_bImprimiendo = false;
  m_pFuenteImpresion = nullptr;
  m_Eje.SetEscalaPx(1.0);
  m_rcCliente = cliente;
  Recolocar();
  m_Eje.SetAnchoBarra(ancho);
  m_Eje.SetPrimeraBarra(primera);
  for (auto& up : m_Ventanas) ActualizarEscalas(up.get());
  ActualizarGrafico();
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
  // An update block whose panel has gone (deleted while its worker's blocks were queued) is
  // claimed by nobody: it is freed here, or it would never be.
  if (orv::grid::LiberarBloqueHuerfano(orv::grid::HandleDeWParam(nCodigo))) return 1;
  return 0;
}
