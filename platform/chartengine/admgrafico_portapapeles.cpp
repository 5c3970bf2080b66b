// Objects between charts: cut, copy and paste through the clipboard, and dragging an object from
// one chart to another (or to another pane of the same chart).
//
// What travels is the object record's text (the header with its pane and type code, then the
// object's command string) under the registered format "Orvantis.ObjetoGrafico", never a pointer
// or a memory handle. A chart takes only a text that reads as an object record of a registered
// type; a price series is not taken (series come from the source creator), and a calculation is
// requested again on the chart's own series. Anything else is refused and the chart stays as it
// was. The id-keeping flag is set while an object is made from a record, so the new object keeps
// the ids it was given.
#include <algorithm>
#include <string>

#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"

namespace {

// The longest record taken from the clipboard or a drag.
constexpr std::size_t kMaxBytesRegistro = 1024 * 1024;

// The record a data object carries, when it carries one that reads as such.
bool RegistroDeDatos(COleDataObject* pDatos, CAdministradorGrafico::tagREGISTRO_OBJETO& registro) {
  if (pDatos == nullptr) return false;
  const auto bytes = pDatos->GetData(CAdministradorGrafico::FormatoObjeto());
  if (!bytes || bytes->empty() || bytes->size() > kMaxBytesRegistro || bytes->find('\0') != std::string::npos)
    return false;
  return CAdministradorGrafico::LeerRegistroObjeto(CString(bytes->c_str()), registro) &&
         registro.tipo != OG_SERIE_PRECIOS;
}

}  // namespace

CLIPFORMAT CAdministradorGrafico::FormatoObjeto() {
  static const auto formato = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Orvantis.ObjetoGrafico"));
  return formato;
}

// ---- the clipboard -------------------------------------------------------------------------------

BOOL CAdministradorGrafico::Copy() {
  CVentanaGrafico* v = m_pSeleccionado != nullptr ? VentanaDeObjeto(m_pSeleccionado) : nullptr;
  if (v == nullptr || !m_pSeleccionado->IsSerializable()) return FALSE;
  const tagREGISTRO_OBJETO r = RegistroObjeto(GetIndiceVentana(v), m_pSeleccionado);
  return orv::SetClipboardFormats({{FormatoObjeto(), std::string(r.texto.GetString())}}) ? TRUE : FALSE;
}

BOOL CAdministradorGrafico::Cut() {
  if (!Copy()) return FALSE;
  return BorrarObjetoSeleccionado();
}

BOOL CAdministradorGrafico::Paste() {
  const auto bytes = orv::GetClipboardBytes(FormatoObjeto());
  if (!bytes || bytes->size() > kMaxBytesRegistro || bytes->find('\0') != std::string::npos) return FALSE;
  CObjetoGrafico* o = PegarRegistro(CString(bytes->c_str()), -1);
  if (o == nullptr) return FALSE;
  SeleccionarObjeto(o);
  return TRUE;
}

BOOL CAdministradorGrafico::UpdateCut() { return UpdateCopy(); }

BOOL CAdministradorGrafico::UpdateCopy() {
  return m_pSeleccionado != nullptr && m_pSeleccionado->IsSerializable() ? TRUE : FALSE;
}

BOOL CAdministradorGrafico::UpdatePaste() {
  if (IsLocked()) return FALSE;
  const auto bytes = orv::GetClipboardBytes(FormatoObjeto());
  tagREGISTRO_OBJETO r;
  return bytes && bytes->size() <= kMaxBytesRegistro && LeerRegistroObjeto(CString(bytes->c_str()), r) &&
                 r.tipo != OG_SERIE_PRECIOS
             ? TRUE
             : FALSE;
}

CObjetoGrafico* CAdministradorGrafico::PegarRegistro(const CString& texto, int nVentana) {
  tagREGISTRO_OBJETO r;
  if (!LeerRegistroObjeto(texto, r) || r.tipo == OG_SERIE_PRECIOS) return nullptr;
  if (nVentana < 0) nVentana = r.ventana < GetNumeroVentanas() ? r.ventana : m_nVentanaActiva;
  if (GetVentana(nVentana) == nullptr) return nullptr;
  r.ventana = nVentana;
  // A calculation goes on this chart's series: its own when it came from this chart, else the first.
  std::map<long, int> entradas;
  for (CFuenteDatos* s : m_Series) entradas[s->GetIDFuente()] = s->GetIDFuente();
  CCmdGenerator cmd;
  cmd.SetCommand(orv::motor::CamposDe(texto, {179}));
  int pos = 0;
  CString id, valor;
  long long proveedor = -1;
  if (cmd.GetNextCampo(pos, id, valor) && orv::motor::LeerEntero(valor, 0, 2000000000, proveedor) &&
      !entradas.count(static_cast<long>(proveedor)) && !m_Series.empty())
    entradas[static_cast<long>(proveedor)] = m_Series.front()->GetIDFuente();
  CObjetoGrafico* o = nullptr;
  {
    orv::motor::CAplicandoRegistros aplicando(*this, m_nBloqueo);
    o = CrearDesdeRegistro(r, entradas);
  }
  if (o == nullptr) return nullptr;
  o->AjustarALineas();
  o->OnSetAlertas();
  SetModificado(1);
  Recolocar();
  ActualizarGrafico();
  return o;
}

// ---- dragging ----------------------------------------------------------------------------------------

DROPEFFECT CAdministradorGrafico::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CAdministradorGrafico::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  tagREGISTRO_OBJETO r;
  if (IsLocked() || VentanaEnPunto(point) < 0 || !RegistroDeDatos(pDataObject, r)) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CAdministradorGrafico::OnDragLeave() {}

BOOL CAdministradorGrafico::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  tagREGISTRO_OBJETO r;
  const int ventana = VentanaEnPunto(point);
  if (dropEffect == DROPEFFECT_NONE || IsLocked() || ventana < 0 || !RegistroDeDatos(pDataObject, r)) return FALSE;
  CObjetoGrafico* o = PegarRegistro(r.texto, ventana);
  if (o == nullptr) return FALSE;
  m_nVentanaActiva = ventana;
  o->OnPostDrop();
  SeleccionarObjeto(o);
  return TRUE;
}

DROPEFFECT CAdministradorGrafico::ArrastrarObjeto(CObjetoGrafico* pObjeto) {
  CVentanaGrafico* v = VentanaDeObjeto(pObjeto);
  if (v == nullptr || !pObjeto->IsSerializable() || orv::IsDragging()) return DROPEFFECT_NONE;
  // The object's own move ends where it began: it stays where it was while it travels.
  if (m_pCapturado == pObjeto) {
    m_pCapturado = nullptr;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
      CClientDC dc(m_pView);
      pObjeto->OnLButtonUp(0, m_ptPulsacionObjeto, &dc, 0);
    } else {
      pObjeto->OnLButtonUp(0, m_ptPulsacionObjeto, DCRaton(), 0);
    }
    v->SetSucia();
    Invalidar();
  }
  const tagREGISTRO_OBJETO r = RegistroObjeto(GetIndiceVentana(v), pObjeto);
  COleDataSource datos;
  datos.CacheData(FormatoObjeto(), std::string(r.texto.GetString()));
  const tagREF_OBJETO ref = Referencia(pObjeto);
  const DROPEFFECT efecto = datos.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  // The object may have gone meanwhile (its pane closed by a drop on this chart), and a dropped
  // one may have taken its place.
  if (Vigente(ref) == nullptr) return efecto;
  pObjeto->OnDragEffect(static_cast<int>(efecto));
  if (efecto == DROPEFFECT_MOVE) BorrarObjeto(pObjeto, 1);
  return efecto;
}
