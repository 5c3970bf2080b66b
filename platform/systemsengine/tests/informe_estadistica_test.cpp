// The report's pages as text: the results table (one row per item, alternating rows, escaped
// texts), the title line, the index's links, and a whole page's head and end.
#include "systemsengine/estadisticaview.h"

#include <gtest/gtest.h>

// Compares the report's HTML as text, piece by piece: the results table, the title line, the links
// and then a page put together from such pieces. Texts that come from data are escaped by the
// functions that build the pieces, as with \"Neto <A&B>\", while Pagina puts the pieces it
// receives between head and end as they are, so its caller must pass finished HTML.
TEST(InformeEstadistica, TheResultsTableHasOneRowPerItemWithEscapedTexts) {
  const std::vector<tagVALOR_ESTADISTICA> valores = {{"Número de negocios", "5"}, {"Neto <A&B>", "15.00"}, {"\"x\"", "-1.50"}};
  EXPECT_EQ(orv::estadistica::TablaResultados(valores, TRUE),
            "<center><table width=70% cellpadding=2 cellspacing=0><tr class=Cabecera>\n"
            "<td> Concepto </td><td class=Cuerpo1> Valor </td></tr>\n"
            "<tr class=Cuerpo0><td> Número de negocios </td><td class=Cuerpo1> 5 </td></tr>\n"
            "<tr class=CuerpoPar><td> Neto &lt;A&amp;B&gt; </td><td class=Cuerpo1> 15.00 </td></tr>\n"
            "<tr class=Cuerpo0><td> &quot;x&quot; </td><td class=Cuerpo1> -1.50 </td></tr>\n"
            "</table></center>\n");
  // An empty list gives a sentence in place of a table without rows.
  EXPECT_EQ(orv::estadistica::TablaResultados({}, FALSE), "<center class=Indice>No hay estadísticas que mostrar.</center>\n");
}

TEST(InformeEstadistica, TitleLineLinksAndPage) {
  EXPECT_EQ(orv::estadistica::LineaTitulo("Estadística del sistema", "Cruce <1>"),
            "<center class=Titulo><br>Estadística del sistema: Cruce &lt;1&gt;<br><br></center>\n");
  // The links hold just the last part of the path, so the pages find each other wherever their
  // folder lies. \"_Gral\" is shown as \"General\"; \"_Neg\" merely loses its underscore.
  EXPECT_EQ(orv::estadistica::EnlacesIndice("/d/Datos/Estadistica/A&B", {"_Gral", "_Neg"}),
            "<center class=Indice><a href=\"A&amp;B_Gral.htm\">General</a> | <a href=\"A&amp;B_Neg.htm\">Neg</a>"
            "</center><br>\n");
  const std::string pagina = orv::estadistica::Pagina("Estadística", "<t>\n", "<c>\n");
  // Finding the text at position 0 is a test for how the page begins.
  EXPECT_EQ(pagina.rfind("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                         "<TITLE>Estadística</TITLE><style>\n",
                         0),
            0u);
  EXPECT_NE(pagina.find(orv::estadistica::HojaEstilo()), std::string::npos);
  EXPECT_TRUE(pagina.ends_with("</style></HEAD><BODY>\n<t>\n<c>\n</BODY></HTML>\n"));
}
