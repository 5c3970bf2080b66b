// The calculation bases: data sources that compute output lines from their providers.
//
//   CFuenteLineal  output lines as arrays of doubles, one element per bar of the main provider
//     COscilador   + band lines (SituarBanda)
//     CEstudio     + the study offset (GetOffset)
//       CMediaMovil  + the moving-average parameter form and the price-field words
//     CHerramienta tools drawn over the prices
//     CLinea       lines given by a value at the origin bar and a slope per bar
//
// Output lines of CFuenteLineal. SetTotalLineas(n) gives n lines (each null until the first
// growth). SetTotalDatos(count, 0) grows every line to at least count doubles with realloc; the
// new elements hold the no-value marker, the old ones keep their values, and the storage stays
// between calls. When the heap refuses, that line becomes null (a class tests GetLinea(0) and
// stops). GetDatos reads line (line mod 1000) at a bar; a bar, line or storage the object does not
// have answers the no-value marker, never a read outside the arrays. While the source is set to
// point and figure, line break or box blocks, line 1000 + n has no bars and answers the marker: a
// calculation has no columns or blocks.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "yrbcore/fuentedatos.h"

#include <initializer_list>

#include <vector>

// A work buffer of a calculation object: one double per bar, grown with realloc and kept between
// calls; new elements hold the no-value marker, old ones keep their values. Freed by the owner's
// destructor. When the heap refuses a growth the buffer is released and Crecer answers FALSE.
class CBufferCalculo {
public:
  CBufferCalculo() = default;
  ~CBufferCalculo();
  CBufferCalculo(const CBufferCalculo&) = delete;
  CBufferCalculo& operator=(const CBufferCalculo&) = delete;

  BOOL Crecer(int nTotal);
  double* GetDatos() const { return m_pDatos; }
  int GetCapacidad() const { return m_nCapacidad; }
  // The value at a bar, or the no-value marker outside the buffer.
  double Get(long nBarra) const {
    return (nBarra >= 0 && nBarra < m_nCapacidad) ? m_pDatos[nBarra] : YRB_SIN_VALOR;
  }
  double& operator[](long nBarra) { return m_pDatos[nBarra]; }
  // Writes the marker into bars first..last (clipped to the buffer).
  void Marcar(long nPrimera, long nUltima);

private:
  double* m_pDatos = nullptr;
  int m_nCapacidad = 0;
};

class CFuenteLineal : public CFuenteDatos {
  DECLARE_DYNAMIC(CFuenteLineal)
public:
  // The single-source form: provider 0 is (pFuente, nLinea).
  CFuenteLineal(const CString& nombre = CString(), long lTipo = -1, CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~CFuenteLineal() override;

  // The multi-source form: name, type and the provider list (provider 0 is the main input).
  void Inicializar(const CString& nombre, long lTipo, const CArray<tagPROVEEDOR>& proveedores);
  using CFuenteDatos::Inicializar;

  void SetTotalLineas(int n) override;
  void SetTotalDatos(int nTotal, int nReservado) override;
  int GetTotalDatos(int nLinea) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  // A calculation's bars are its main input's bars: their dates and times (fields 5 and 6) are
  // that input's, so that a chart finds a calculation's bar of a date as it finds a price bar.
  BOOL GetFechasContiguas(const long*& pFechas, const long*& pHoras) override;
  // The storage of the line when the class answers GetDatos from its lines (SetSerieContigua(TRUE));
  // null otherwise. A class whose GetDatos answers anything else leaves the flag FALSE.
  const double* GetSerieContigua(int nCampo, int nLinea) override;
  // A whole recalculation (YRB_MODO_TOTAL) marks every bar as without value; other modes keep
  // the values (bars below the first of the new range are continued from).
  void ResetLineas(YrbModoEx modo) override;
  // The symbol of the main provider.
  tagSIMBOLO* GetSimbolo(int n) override;

  // The storage of an output line (null before the first growth or when the heap refused), and
  // the number of doubles it holds.
  double* GetLinea(int nLinea) const;
  int GetCapacidadLinea(int nLinea) const;
  // Stores a value at a bar of a line; FALSE (nothing written) outside the line.
  BOOL SetValor(int nLinea, int nBarra, double valor);

  // The first valid bar: the number of leading bars that carry no value.
  void SetSerieContigua(BOOL b) { m_bSerieContigua = b; }
  long GetPrimeraBarraValida() const { return m_lPrimeraBarraValida; }
  void SetPrimeraBarraValida(long l) { m_lPrimeraBarraValida = l < 0 ? 0 : l; }
  long GetOffset() override { return m_lPrimeraBarraValida; }

  // The number of bars of the main provider (provider 0's source, provider 0's line); 0 without
  // a source.
  int GetTotalProveedor();
  // A value of the main provider at a bar (the no-value marker without a source).
  double GetValorProveedor(long nBarra, int nCampo) {
    const tagPROVEEDOR& p = GetProveedor(0);
    return p.Fuente != nullptr ? p.Fuente->GetDatos(static_cast<int>(nBarra), nCampo, p.Linea).d : YRB_SIN_VALOR;
  }

protected:
  // Steps 1 to 5 of the calculation protocol, common to every calculation class:
  //   1. count = the bars of the main provider;
  //   2. first >= count or count 0: SetTotalDatos(0, 0), answer 0 (the lines keep their storage);
  //   3. last >= count: last = count - 1;
  //   4. every work buffer given is grown to count, SetTotalDatos(count, 0), ResetLineas(mode)
  //      unless bReset is FALSE (the caller then writes every bar of first..last itself);
  //   5. line 0 still null (the heap refused): answer 0.
  // Answers count when the calculation goes on. Band lines are placed by the caller afterwards
  // (COscilador::SituarBanda), then the open range (AbrirRango) for the classes that take it.
  int PrepararCalculo(long& lPrimera, long& lUltima, YrbModoEx modo,
                      std::initializer_list<CBufferCalculo*> buffers = {}, BOOL bReset = TRUE);
  // Step 6, the open range: first -1 means the whole series (0..count-1), last -2 up to the last
  // bar.
  static void AbrirRango(long& lPrimera, long& lUltima, int nTotal);


  struct Linea {
    double* datos = nullptr;
    int capacidad = 0;
  };
  std::vector<Linea> m_Lineas;
  long m_lPrimeraBarraValida = 0;
  BOOL m_bSerieContigua = FALSE;

private:
  void LiberarLineas(std::size_t desde);
};

class COscilador : public CFuenteLineal {
  DECLARE_DYNAMIC(COscilador)
public:
  using CFuenteLineal::CFuenteLineal;
  // Writes `nivel` into line nLinea at bars first..last (clipped to the line).
  void SituarBanda(int nLinea, int nPrimera, int nUltima, double nivel);
};

class CEstudio : public CFuenteLineal {
  DECLARE_DYNAMIC(CEstudio)
public:
  using CFuenteLineal::CFuenteLineal;
  // The own first valid bar plus the largest GetOffset of the providers, leaving out price
  // series (types 129 to 131); with no provider counted, the own first valid bar.
  long GetOffset() override;
};

class CMediaMovil : public CEstudio {
  DECLARE_DYNAMIC(CMediaMovil)
public:
  using CEstudio::CEstudio;
  using CFuenteDatos::ModificarParametros;
  // Period and price-field word of the moving-average studies; the base keeps nothing.
  virtual void ModificarParametros(int nPeriodo, CString campo);
  // The price-field code of a word: "Cierre" 0, "Máxima" 1, "Mínima" 2, "Apertura" 3, "Volúmen" 4,
  // "Centro" 8, "Media" 9; any other word 0. Compared exactly.
  static int GetIDX(const CString& campo);
};

class CHerramienta : public CFuenteLineal {
  DECLARE_DYNAMIC(CHerramienta)
public:
  using CFuenteLineal::CFuenteLineal;
};

class CLinea : public CFuenteLineal {
  DECLARE_DYNAMIC(CLinea)
public:
  using CFuenteLineal::CFuenteLineal;
  ~CLinea() override;

  // Line i at bar b is A[i] + B[i] * (b - origin). Derived classes size m_pA and m_pBX to their
  // number of lines with ReservarRectas (realloc; the base frees them) and set the origin, the
  // first bar of the range they calculated. A line beyond the arrays reads 0.0 from the
  // accessors and the no-value marker from GetDatos.
  double GetM_pA(int nLinea) const;
  double GetM_pBX(int nLinea) const;
  long GetOrigen() const { return m_lOrigen; }
  void SetOrigen(long l) { m_lOrigen = l; }
  // Grows both arrays to n doubles (new ones 0.0); FALSE when the heap refused.
  BOOL ReservarRectas(int n);

  // The lines hold no bar arrays: only the count is recorded.
  void SetTotalDatos(int nTotal, int nReservado) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;

protected:
  double* m_pA = nullptr;
  double* m_pBX = nullptr;
  int m_nRectas = 0;  // doubles held by m_pA and m_pBX
  long m_lOrigen = 0;
};
