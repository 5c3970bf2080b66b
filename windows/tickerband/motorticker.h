// CMotorTicker: the scrolling engine of a horizontal ticker strip.
//
// The engine keeps one entry per symbol of the strip's list, in list order, and moves the round of
// entries from right to left through the strip's text area (x 90 to the right edge of the client
// area): each step moves it `m_nPaso` pixels; once the first entry has left the area the next one
// is first, and the one that left comes round again after the last. Each step paints the whole
// area into an off-screen image and copies that image to the strip in one block, so the moving
// text does not flicker.
//
// Entries. FijarEntrada(key, text) changes the text of the key's entry where it stands, or appends
// a new entry; an update never makes a second entry for its symbol, and the next step paints the
// new text, so what the strip shows is never older than one step. The round starts at the left
// edge of the area, so the first paint already shows the entries; with no entry the area shows
// its background.
//
// Colour markers. The byte 1 followed by a palette index (as a byte) colours the text after it
// with that palette entry (1 names, 2 rising, 3 falling; 6 is the background). Every other byte
// is text. Markers name entries, not colours, so a palette change recolours the text already
// scrolling at the next step.
//
// Threads. A worker thread (normal priority) runs Avanzar and then sleeps the current delay, until
// the engine is destroyed. Every Avanzar and every change made from the GUI thread (texts, font,
// background, palette, Preparar, Recalcular, Encender, Apagar) holds one mutex, so the worker never
// sees half a change. The worker paints through a client DC of the strip taken by its handle, so
// a strip that was closed is simply skipped. The destructor raises the stop flag and waits for
// the worker: at most one step and one delay.
//
// Switching off. Apagar stops the scrolling until Encender.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/thread.h"
#include "base/types.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CVentanaticker;

class CMotorTicker : public CObject {
public:
  // Layout of the strip, in client pixels.
  static constexpr int kAnchoTitulo = 74;    // the title area
  static constexpr int kInicioTexto = 90;    // the text area starts here (after the speed control)
  static constexpr int kAnchoSpin = 16;
  // Scrolling.
  static constexpr int kPaso = 2;
  static constexpr int kRetardoInicial = 16;
  static constexpr int kEntradas = 7;        // palette entries 0..6
  static constexpr int kEntradaFondo = 6;
  static constexpr BYTE kMarca = 1;

  // Measures the width of a text without control bytes in the scroller font. By default the
  // off-screen image's DC measures it; tests pin it.
  using Medidor = std::function<int(const CString& texto)>;

  // bHilo FALSE: no worker thread (tests call Avanzar themselves).
  explicit CMotorTicker(CVentanaticker* pVentana, BOOL bHilo = TRUE);
  ~CMotorTicker() override;
  CMotorTicker(const CMotorTicker&) = delete;
  CMotorTicker& operator=(const CMotorTicker&) = delete;

  // One step (the worker's; tests call it directly).
  void Avanzar();
  // Paints the area as it stands (the strip's paint message).
  void PintarAhora();
  // The entry of `clave` takes `texto` where it stands; a new key's entry goes last.
  void FijarEntrada(const CString& clave, const CString& texto);
  // An update text whose key is its first word (its symbol's name).
  void AnadirTexto(const CString& texto);
  void CambiarFuente(const CString& cara, int puntos);
  void CambiarFuenteLog(const LOGFONT* pLf);
  void LeerFuenteLog(LOGFONT* pLf) const;
  void CambiarFondo(COLORREF color);
  // Palette entry 0..6 (others are ignored); seen at the next step.
  void SetPaleta(int nIndice, COLORREF color);
  COLORREF GetPaleta(int nIndice) const;
  void Preparar(const CRect& area);
  void Recalcular();
  void Encender();
  void Apagar();
  // Switched off for good and no longer painting into the strip: called while the strip's window
  // is destroyed, so the worker never paints into a window that is going. When it returns, no
  // step is painting into it.
  void SoltarVentana();

  int GetRetardo() const { return m_nRetardo.load(); }
  void SetRetardo(int nRetardo) { m_nRetardo.store(nRetardo); }
  int GetTamanoFuente() const;
  CString GetCaraFuente() const;

  // A copy of the text without the bytes 0 to 31 (markers and their indices).
  static CString QuitarControles(const CString& texto);
  // The text's segments between colour markers, without the markers.
  static std::vector<CString> Segmentos(const CString& texto);

  // ---- state, for the tests and the benchmark
  void SetMedidor(Medidor medidor);
  int GetPosicion() const;
  // The entries' texts in round order from the first one shown.
  std::vector<CString> GetTextos() const;
  int GetNumeroEntradas() const;
  // The text of a key's entry; empty when there is none.
  CString GetTexto(const CString& clave) const;
  BOOL IsActivo() const;
  BOOL IsApagado() const;
  CRect GetArea() const;
  int GetAnchoPrimera() const;
  // Every change of an entry's text counts one; a paint records the count it painted, so a
  // change is on the strip once GetCambiosPintados() reaches the count GetCambios() gave.
  long GetCambios() const;
  long GetCambiosPintados() const { return m_nCambiosPintados.load(); }
  // Records the drawing of the off-screen image (null stops).
  void SetRecorder(orv::DrawRecorder* pRecorder);
  // Calls fn with the off-screen image's DC, under the engine's lock.
  void ConImagen(const std::function<void(CDC& dc)>& fn);
  BOOL HiloEnMarcha() const { return m_nCorriendo.load() == 1; }

private:
  // Under the lock.
  struct Entrada {
    CString clave;
    CString texto;
    int ancho = 0;  // in the scroller font, without the markers
  };
  void Pintar();
  void DibujarTexto(CDC& dc);
  void DibujarEntrada(CDC& dc, const CString& texto, int x, int y);
  void MedirEntradas();
  int Medir(const CString& texto);
  void NuevaImagen();
  void CrearFuente(const LOGFONT& lf);
  void Bucle();

  mutable std::mutex m_mutex;
  int m_nPosicion = 0;        // x of the first entry shown, in the area
  std::vector<Entrada> m_entradas;
  std::size_t m_nPrimera = 0;  // the first entry shown
  long m_nCambios = 0;
  std::atomic<long> m_nCambiosPintados{0};
  int m_nTamanoFuente = 10;
  COLORREF m_colorArrastrado = 0xFFFFFF;
  int m_nPaso = kPaso;
  BOOL m_bApagado = FALSE;   // switched off until Encender
  CRect m_area;
  CString m_strCara = "Arial";
  CVentanaticker* m_pVentana = nullptr;
  HWND m_hWnd = nullptr;     // the strip's handle, for the worker
  CDC m_dcImagen;
  CBitmap m_bmpImagen;
  CFont m_fuente;
  LOGFONT m_lf{};
  CBrush m_brFondo;
  std::array<COLORREF, kEntradas> m_paleta{};
  Medidor m_medidor;
  std::atomic<int> m_nRetardo{kRetardoInicial};
  std::atomic<int> m_nParar{0};
  std::atomic<int> m_nCorriendo{0};
  std::unique_ptr<orv::WorkerThread> m_hilo;
};
