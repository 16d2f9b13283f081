<?xml version="1.0" encoding="UTF-8"?>
<!-- Lays out a blood-pressure message of the demo for the preview. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:m="http://www.kith.no/xmlstds/msghead/2006-05-24">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/">
    <html>
      <head><title>Melding</title></head>
      <body style="font-family: sans-serif">
        <h2><xsl:value-of select="//m:Type/@DN"/></h2>
        <p>Til: <xsl:value-of select="//m:Receiver//*[local-name()='Inst']/*[local-name()='Name']"/></p>
        <p>Pasient: <xsl:value-of select="//m:Patient/m:Name"/></p>
        <p>Blodtrykk: <xsl:value-of select="//m:Systolic"/>/<xsl:value-of select="//m:Diastolic"/> mmHg</p>
        <xsl:if test="//m:Medications/*[local-name()='InfItem']">
          <p>Legemidler i bruk:</p>
          <ul>
            <xsl:for-each select="//m:Medications/*[local-name()='InfItem']">
              <li><xsl:value-of select=".//*[local-name()='DrugId']/@DN"/>
                <xsl:text> </xsl:text><xsl:value-of select=".//*[local-name()='DosageText']"/></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
        <p>Status: <xsl:value-of select="//m:Status/@V"/>, utstedt <xsl:value-of select="//m:IssueDate"/></p>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
