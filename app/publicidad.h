// The advertising settings and the advertising bar of the main window.
//
// CConfigPublicidad reads "<dir>/Datos/General/Config.ini" once at start-up: the program's id and
// name ([Version] ID, NAME), the redirect id of the web browser's start page ([WEB] URLParam) and
// that of the advertising bar ([Advertising] URLParam). The file is not shipped: without it the
// settings are not valid and everything keeps its default (the bar's redirect id "-1").
//
// CBarraPublicidad holds the advertising window (toolbarext) and decides when it shows: while the
// data-server client reports that advertising must be shown, it shows whatever it is asked;
// otherwise the window's own automatic showing is switched off and the request decides.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <array>
#include <memory>

class CObjectYrb;
class CWnd;
class CWndPublicidad;

class CConfigPublicidad {
public:
  // The four values: ID, NAME, WEB URLParam, Advertising URLParam.
  using Datos = std::array<CString, 4>;
  enum { kId = 0, kNombre = 1, kWeb = 2, kPublicidad = 3 };

  // Reads the file of the application directory.
  CConfigPublicidad();
  void Leer();
  BOOL EsValida() const { return m_bValida; }
  Datos GetDatos() const { return m_datos; }

private:
  Datos m_datos;
  BOOL m_bValida = FALSE;
};

class CBarraPublicidad {
public:
  static constexpr const char* kIdRedirectDefecto = "-1";

  CBarraPublicidad();
  ~CBarraPublicidad();
  CBarraPublicidad(const CBarraPublicidad&) = delete;
  CBarraPublicidad& operator=(const CBarraPublicidad&) = delete;

  // Creates the window (a null parent: the main window) with the stored redirect id; null when it
  // cannot be made.
  CWndPublicidad* Crear(CWnd* pPadre, int nAncho, int nAlto, DWORD dwEstilo);
  void Mostrar(BOOL bMostrar);
  void SetAutoShow(BOOL bAutoShow);
  BOOL EsVisible() const;
  void SetCliente(CObjectYrb* pCliente) { m_pCliente = pCliente; }
  CObjectYrb* GetCliente() const { return m_pCliente; }
  void SetIdRedirect(const CString& id);
  const CString& GetIdRedirect() const { return m_strIdRedirect; }
  CWndPublicidad* GetVentana() const { return m_pVentana.get(); }

private:
  CObjectYrb* m_pCliente = nullptr;
  std::unique_ptr<CWndPublicidad> m_pVentana;
  CString m_strIdRedirect = kIdRedirectDefecto;
};
