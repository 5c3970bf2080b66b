// Test doubles of the chart-object base, shared with the tests of the libraries built on it
// (include "chartbase/tests/dobles.h"; the test binary links chartbase):
//   CEscalaLineal        a linear scale: x = x0 + offset * bar width, y affine in the value
//   CAdmGraficoFalso     a chart manager over a virtual space with a calendar of its own, that
//                        counts the notifications it receives
//   CVentanaFalsa        a pane with a fixed rectangle that creates objects through the registry
//   CServicioAlertasFalso  the alert service at the top of the CObjectYrb links: it hands out ids,
//                        records registrations, removals, fired alerts and symbol registrations
//   CFuenteConSimbolo    an in-memory price series with a symbol record
//   CDCGrabado           a memory DC of a given size whose drawing calls an orv::DrawRecorder keeps
//   AceptarPropiedades   edits the rows of an object's property array and accepts, as the editor
//                        does when the user presses "Aceptar"
#pragma once

#include "base/geometry.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/ventanagraficoabstract.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace orv::test {

// x = x0 + offset * ancho (the left edge of the offset's column plus half a bar), y = y0 - (v - base)
// * pixelesPorUnidad.
class CEscalaLineal : public CControlEscalaAbstract {
public:
  int GetXDeBarra(double dBarra) override {
    return static_cast<int>(std::floor(x0 + dBarra * ancho + ancho / 2.0));
  }
  long GetBarraDeX(int x) override { return static_cast<long>(std::floor((x - x0) / ancho)); }
  int GetYDePrecio(double dPrecio) override {
    return static_cast<int>(std::lround(y0 - (dPrecio - base) * pixelesPorUnidad));
  }
  double GetPrecioDeY(int y) override { return base + (y0 - y) / pixelesPorUnidad; }
  double GetAnchoBarra() override { return ancho; }
  COLORREF GetColorTexto() override { return 0; }
  void SetRangoFechaHora(long, long, long, long) override {}
  void Actualizar() override {}
  void InsertaPropiedades(CArrayAtributos*, int*) override {}
  void RecogePropiedades(CArrayAtributos*, int) override {}
  void OnReset() override {}

  double x0 = 0.0;
  double ancho = 10.0;
  double y0 = 500.0;
  double base = 0.0;
  double pixelesPorUnidad = 10.0;
};

// A chart manager over `ev`, a virtual space of daily dates (Calendario fills it), with the first
// visible bar `primera`, the document mode `estado` and counters of the notifications.
class CAdmGraficoFalso : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return &ev; }
  int GetNumDatasGraficos() override { return 1; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return COMPRESION_DIAS; }
  long GetPrimeraBarraVisible() override { return primera; }
  int GetEstado() override { return estado; }
  BOOL EsAlmacenable() override { return almacenable; }
  UINT GetIdVentana(CVentanaGraficoAbstract*) override { return idVentana; }
  CString GetTextoGrafico() override { return "Grafico"; }
  CPrintGDI* GetPrintGDI() override { return pPrint; }
  void Refrescar(CDC*) override { ++refrescos; }
  void SetModificado(int n) override { modificado = n; }
  void OnObjetoCambiado(CObjetoGrafico* p) override { cambiados.push_back(p); }
  void OnFinArrastre(CDC*) override { ++finesArrastre; }
  void ActualizarGrafico() override { ++actualizaciones; }

  // n daily positions from a date on, skipping weekends.
  void Calendario(long desde, int n) {
    ev.Vaciar();
    long f = desde;
    for (int i = 0; i < n;) {
      const long dias = CFuenteMemoria::DiasDesde1970(f);
      const long diaSemana = ((dias % 7) + 7 + 3) % 7;  // 0 Monday ... 6 Sunday
      if (diaSemana < 5) {
        ev.AnadirFechaHora(f, 0);
        ++i;
      }
      f = CFuenteMemoria::SumarDias(f, 1);
    }
  }

  CYrbEV ev;
  long primera = 0;
  int estado = ESTADO_GRAFICO_NORMAL;
  BOOL almacenable = FALSE;
  UINT idVentana = 0;
  CPrintGDI* pPrint = nullptr;
  int refrescos = 0;
  int modificado = 0;
  int finesArrastre = 0;
  int actualizaciones = 0;
  std::vector<CObjetoGrafico*> cambiados;
};

// A pane with a fixed drawing rectangle. CrearObjeto makes an object of a registered type on the
// pane's source and scale and keeps it; BorrarObjeto deletes one it keeps.
class CVentanaFalsa : public CVentanaGraficoAbstract {
public:
  explicit CVentanaFalsa(CAdmGraficoAbstract* pAdm = nullptr) : CVentanaGraficoAbstract(pAdm) {}
  ~CVentanaFalsa() override {
    for (CObjetoGrafico* o : objetos) delete o;
  }
  void GetRectDibujo(CRect* pRect) override { *pRect = rect; }
  void GetRectSegundo(CRect* pRect) override { *pRect = CRect(rect.left, rect.top + 16, rect.right, rect.bottom); }
  void GetRectVentana(CRect* pRect) override { *pRect = rect; }
  DWORD GetEstiloVentana() override { return estilo; }
  void SetEstiloVentana(DWORD dw) override { estilo = dw; }
  int RefrescarDisposicion(int nCodigo, LPARAM, CObjetoGrafico*) override {
    disposiciones.push_back(nCodigo);
    return 1;
  }
  void PintarEscala(CDC*, CControlEscalaAbstract*, int, int) override {}
  int OcultarEleccionEscala() override { return 0; }
  CControlEscalaAbstract* GetEscalaActual() override { return pEscala; }
  void SetEscalaActual(CControlEscalaAbstract* p) override { pEscala = p; }
  void ConvertirPunto(CPoint*) override {}
  void AjustarPunto(CPoint* p) override {
    p->x = std::clamp(p->x, rect.left, rect.right - 1);
    p->y = std::clamp(p->y, rect.top, rect.bottom - 1);
  }
  CObjetoGrafico* CrearObjeto(int nTipo, int nFlag) override {
    CRect r(0, 0, 0, 0);
    CObjetoGrafico* o =
        CRegistroObjetos::Instancia().Crear(nTipo, &r, this, GetAdmGrafico(), pFuente, nullptr, pEscala, 0);
    if (o == nullptr) return nullptr;
    if (nFlag == 1) o->SetDibujando(FALSE);
    objetos.push_back(o);
    return o;
  }
  int BorrarObjeto(CObjetoGrafico* p, int) override {
    for (auto it = objetos.begin(); it != objetos.end(); ++it) {
      if (*it != p) continue;
      objetos.erase(it);
      delete p;
      return 1;
    }
    return 0;
  }
  int BuscarObjetos(CObjetoGrafico* p, int nTipo) override {
    int n = 0;
    for (CObjetoGrafico* o : objetos) {
      if (o == p || o->GetTipoObject() != nTipo) continue;
      ++n;
      if (p->OnFindObject(o) == 1) break;
    }
    return n;
  }
  int GetEstadoVentana() override { return estadoVentana; }

  CRect rect{0, 0, 800, 500};
  DWORD estilo = 0;
  CControlEscalaAbstract* pEscala = nullptr;
  CFuenteDatos* pFuente = nullptr;
  int estadoVentana = 0;
  std::vector<int> disposiciones;
  std::vector<CObjetoGrafico*> objetos;
};

// The alert service: link the objects below it (AddLink) or make it their parent object.
class CServicioAlertasFalso : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas alerta) override {
    if (nOperacion == 0) {
      const int id = alerta.Id > 0 ? alerta.Id : ++ultimoId;
      alerta.Id = id;
      registradas.push_back(alerta);
      return id;
    }
    quitadas.push_back(alerta.Id);
    return 1;
  }
  int DispararAlerta(int, st_Alertas alerta) override {
    disparadas.push_back(alerta);
    return 1;
  }
  int RegistrarSimbolo(st_registrar_simbolo registro, int) override {
    simbolos.push_back(registro.GetCodigo());
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override {
    bajas.push_back(registro.GetCodigo());
    return 1;
  }

  int ultimoId = 0;
  std::vector<st_Alertas> registradas;
  std::vector<int> quitadas;
  std::vector<st_Alertas> disparadas;
  std::vector<CString> simbolos;
  std::vector<CString> bajas;
};

// An in-memory daily series with a symbol (code and decimals).
class CFuenteConSimbolo : public CFuenteMemoria {
public:
  explicit CFuenteConSimbolo(const CString& codigo = "TEF", int decimales = 2) : CFuenteMemoria(FALSE, codigo) {
    std::memset(&m_simbolo, 0, sizeof(m_simbolo));
    orv::SetTextField(m_simbolo.Codigo, codigo);
    m_simbolo.Decimales = decimales;
  }
  tagSIMBOLO* GetSimbolo(int) override { return &m_simbolo; }

private:
  tagSIMBOLO m_simbolo;
};

// A memory DC drawing into a white bitmap of w x h, its calls recorded.
class CDCGrabado {
public:
  CDCGrabado(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, 0xFFFFFF);
    dc.SetRecorder(&grabador);
  }
  CDC* operator->() { return &dc; }
  CDC* get() { return &dc; }

  CDC dc;
  CBitmap bitmap;
  orv::DrawRecorder grabador;
};

// Edits the rows of the object's property array with `editar` and accepts them (OnAceptarEP), as
// the editor does on "Aceptar".
inline void AceptarPropiedades(CObjetoGrafico& objeto, const std::function<void(CArrayAtributos&)>& editar) {
  editar(*objeto.GetAtributos());
  objeto.OnAceptarEP(0, 0);
}

}  // namespace orv::test
