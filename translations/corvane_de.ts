<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="de_DE">
<context>
    <name>CalibrationPanel</name>
    <message>
        <source>Beacon here</source>
        <translation>Bake hier</translation>
    </message>
    <message>
        <source>With Sync released, tune the satellite's beacon to where it belongs (zero beat), then press: your receiver's error is kept for this satellite and radio.</source>
        <translation>Bei gelöstem Sync die Bake des Satelliten dorthin abstimmen, wo sie hingehört (Schwebungsnull), dann drücken: der Fehler Ihres Empfängers wird für diesen Satelliten und dieses Funkgerät gespeichert.</translation>
    </message>
    <message>
        <source> Hz high</source>
        <translation> Hz zu hoch</translation>
    </message>
    <message>
        <source>Where your partner hears you</source>
        <translation>Wo Ihr Partner Sie hört</translation>
    </message>
    <message>
        <source>Where your partner hears you against where you listen: positive when you are heard high, negative when low.</source>
        <translation>Wo Ihr Partner Sie hört, gegenüber Ihrer Empfangsfrequenz: positiv, wenn Sie zu hoch gehört werden, negativ, wenn zu tief.</translation>
    </message>
    <message>
        <source>Take report</source>
        <translation>Rapport übernehmen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Both offsets back to 0 for this satellite and radio.</source>
        <translation>Beide Abweichungen für diesen Satelliten und dieses Funkgerät auf 0 zurück.</translation>
    </message>
    <message>
        <source>Partner hears me</source>
        <translation>Partner hört mich</translation>
    </message>
    <message>
        <source>Receive %1 Hz, transmit %2 Hz</source>
        <translation>Empfang %1 Hz, Sendung %2 Hz</translation>
    </message>
</context>
<context>
    <name>ClockCheck</name>
    <message>
        <source>on the IC705's GPS time</source>
        <translation>auf der GPS-Zeit des IC705</translation>
    </message>
    <message>
        <source>%1 s ahead of the IC705's GPS</source>
        <translation>%1 s vor dem GPS des IC705</translation>
    </message>
    <message>
        <source>%1 s behind the IC705's GPS</source>
        <translation>%1 s hinter dem GPS des IC705</translation>
    </message>
</context>
<context>
    <name>ComingPasses</name>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>bis %1</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>ab %1</translation>
    </message>
    <message>
        <source>%1 (in view)</source>
        <translation>%1 (sichtbar)</translation>
    </message>
    <message>
        <source>%1 d</source>
        <translation>%1 T</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellit</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>AOS</source>
        <translation>AOS</translation>
    </message>
    <message>
        <source>TCA</source>
        <translation>TCA</translation>
    </message>
    <message>
        <source>LOS</source>
        <translation>LOS</translation>
    </message>
    <message>
        <source>AOS UTC</source>
        <translation>AOS UTC</translation>
    </message>
    <message>
        <source>TCA UTC</source>
        <translation>TCA UTC</translation>
    </message>
    <message>
        <source>LOS UTC</source>
        <translation>LOS UTC</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Max el.</source>
        <translation>Max. El.</translation>
    </message>
    <message>
        <source>AOS az.</source>
        <translation>AOS-Az.</translation>
    </message>
    <message>
        <source>LOS az.</source>
        <translation>LOS-Az.</translation>
    </message>
    <message>
        <source>Sunlit</source>
        <translation>Sonnig</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Bahndaten</translation>
    </message>
</context>
<context>
    <name>CorvaneGui</name>
    <message>
        <source>Satellite Rx/Tx sync for ICOM IC-705</source>
        <translation>Satelliten-Rx/Tx-Sync für ICOM IC-705</translation>
    </message>
    <message>
        <source>Rx Frequency</source>
        <translation>Rx-Frequenz</translation>
    </message>
    <message>
        <source>Nominal:</source>
        <translation>Nominal:</translation>
    </message>
    <message>
        <source>Actual:</source>
        <translation>Aktuell:</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>&lt;-  Sync  -&gt;</source>
        <translation>&lt;-  Sync  -&gt;</translation>
    </message>
    <message>
        <source>Tx Frequency</source>
        <translation>Tx-Frequenz</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Holen</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellit</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message numerus="yes">
        <source>rigctld %1:%2, %n client(s)</source>
        <translation>
            <numerusform>rigctld %1:%2, %n Client</numerusform>
            <numerusform>rigctld %1:%2, %n Clients</numerusform>
        </translation>
    </message>
    <message>
        <source>Error: the rig server cannot listen on %1 port %2: %3</source>
        <translation>Fehler: der Rig-Server kann auf %1 Port %2 nicht lauschen: %3</translation>
    </message>
    <message>
        <source>rigctld off: port %1 taken</source>
        <translation>rigctld aus: Port %1 belegt</translation>
    </message>
    <message>
        <source>Error: connection to IC705 lost!</source>
        <translation>Fehler: Verbindung zum IC705 verloren!</translation>
    </message>
    <message>
        <source>Sync released: the downlink jumped to %1 MHz, far outside %2's passband. Band or VFO changed?</source>
        <translation>Sync gelöst: der Downlink sprang auf %1 MHz, weit außerhalb des Durchlassbereichs von %2. Band oder VFO gewechselt?</translation>
    </message>
    <message>
        <source>CI-V Transceive is off on the IC705: Corvane reads the knob instead. Switch it on: MENU, SET, Connectors, CI-V, CI-V Transceive.</source>
        <translation>CI-V Transceive ist am IC705 aus: Corvane liest den Abstimmknopf stattdessen ab. Einschalten: MENU, SET, Connectors, CI-V, CI-V Transceive.</translation>
    </message>
    <message>
        <source>Sync not started: split is off on the IC705. Switch split on, then press Sync.</source>
        <translation>Sync nicht gestartet: Split ist am IC705 aus. Split einschalten, dann Sync drücken.</translation>
    </message>
    <message>
        <source>Sync released: split was switched off on the IC705.</source>
        <translation>Sync gelöst: Split wurde am IC705 ausgeschaltet.</translation>
    </message>
    <message>
        <source>Sync not started: the nominal frequencies cannot be tracked. Set both to frequencies the IC705 can tune, or press Get.</source>
        <translation>Sync nicht gestartet: den Nominalfrequenzen kann nicht gefolgt werden. Beide auf Frequenzen setzen, die der IC705 abstimmen kann, oder Holen drücken.</translation>
    </message>
    <message>
        <source>Sync released: the IC705 reported %1 MHz, which it cannot receive.</source>
        <translation>Sync gelöst: der IC705 meldete %1 MHz, die er nicht empfangen kann.</translation>
    </message>
    <message>
        <source>Sync released: the IC705 now receives on %1 MHz, the uplink. VFOs swapped (A/B), or the transmitter keyed?</source>
        <translation>Sync gelöst: der IC705 empfängt jetzt auf %1 MHz, dem Uplink. VFOs getauscht (A/B) oder Sender getastet?</translation>
    </message>
    <message>
        <source>Sync released: the downlink jumped to %1 MHz, too far from the nominal %2 MHz. Band or VFO changed?</source>
        <translation>Sync gelöst: der Downlink sprang auf %1 MHz, zu weit weg von den nominalen %2 MHz. Band oder VFO gewechselt?</translation>
    </message>
    <message>
        <source>Sync released: the uplink would be %1 MHz, which the IC705 cannot tune. Check the nominal frequencies.</source>
        <translation>Sync gelöst: der Uplink wäre %1 MHz, die der IC705 nicht abstimmen kann. Nominalfrequenzen prüfen.</translation>
    </message>
    <message>
        <source>Sync released: the IC705 refused the uplink %1 MHz.</source>
        <translation>Sync gelöst: der IC705 lehnte den Uplink %1 MHz ab.</translation>
    </message>
    <message>
        <source>Sync released: the IC705 did not answer.</source>
        <translation>Sync gelöst: der IC705 antwortete nicht.</translation>
    </message>
    <message>
        <source>Sync not started: the IC705 refused the satellite's modes or tone. Is it locked, or busy with a menu?</source>
        <translation>Sync nicht gestartet: der IC705 lehnte die Betriebsarten oder den Ton des Satelliten ab. Ist er gesperrt oder in einem Menü?</translation>
    </message>
    <message>
        <source>Sync released: the transmitter was keyed just as Corvane retuned, and the IC705 would not put the downlink back on %1 MHz. Tune it again, then press Sync.</source>
        <translation>Sync gelöst: der Sender wurde getastet, als Corvane gerade nachstimmte, und der IC705 ließ den Downlink nicht auf %1 MHz zurücksetzen. Neu abstimmen, dann Sync drücken.</translation>
    </message>
    <message>
        <source>Sync not started: the transmitter was keyed while the IC705 was set for the satellite. Its VFOs are put back at key-up; press Sync again.</source>
        <translation>Sync nicht gestartet: der Sender wurde getastet, während der IC705 für den Satelliten eingestellt wurde. Seine VFOs werden beim Loslassen zurückgesetzt; Sync erneut drücken.</translation>
    </message>
    <message>
        <source>Communication established on %1.</source>
        <translation>Verbindung über %1 hergestellt.</translation>
    </message>
    <message>
        <source>Error: %1 is in use by another program.</source>
        <translation>Fehler: %1 wird von einem anderen Programm benutzt.</translation>
    </message>
    <message>
        <source>Error: IC705 not found!</source>
        <translation>Fehler: IC705 nicht gefunden!</translation>
    </message>
    <message>
        <source>Error: the IC705 is on %1, but you may not open it. Install Corvane's udev rule (70-corvane-ic705.rules) and plug the radio in again, or join the dialout group (sudo usermod -aG dialout $USER) and log in again.</source>
        <translation>Fehler: der IC705 ist an %1, aber Sie dürfen den Anschluss nicht öffnen. Corvanes udev-Regel (70-corvane-ic705.rules) installieren und das Funkgerät neu anstecken, oder der Gruppe dialout beitreten (sudo usermod -aG dialout $USER) und neu anmelden.</translation>
    </message>
    <message>
        <source>Error: an IC-705 answered at CI-V address %1 on %2. Start Corvane with --civ-address %1, or set the radio's CI-V Address to %3h.</source>
        <translation>Fehler: ein IC-705 antwortete an CI-V-Adresse %1 auf %2. Corvane mit --civ-address %1 starten oder die CI-V-Adresse des Funkgeräts auf %3h stellen.</translation>
    </message>
</context>
<context>
    <name>DopplerCurve</name>
    <message>
        <source>Doppler shift across the pass</source>
        <translation>Dopplerverschiebung über den Überflug</translation>
    </message>
    <message>
        <source>No pass in the next 24 hours</source>
        <translation>Kein Überflug in den nächsten 24 Stunden</translation>
    </message>
    <message>
        <source>No satellite chosen</source>
        <translation>Kein Satellit gewählt</translation>
    </message>
    <message>
        <source>%1 kHz</source>
        <translation>%1 kHz</translation>
    </message>
    <message>
        <source>AOS %1</source>
        <translation>AOS %1</translation>
    </message>
    <message>
        <source>LOS %1</source>
        <translation>LOS %1</translation>
    </message>
    <message>
        <source>down %1 MHz</source>
        <translation>ab %1 MHz</translation>
    </message>
    <message>
        <source>up %1 MHz</source>
        <translation>auf %1 MHz</translation>
    </message>
    <message>
        <source>now</source>
        <translation>jetzt</translation>
    </message>
</context>
<context>
    <name>FormAccessibility</name>
    <message>
        <source>Nominal receive frequency</source>
        <translation>Nominale Empfangsfrequenz</translation>
    </message>
    <message>
        <source>The downlink of the nominal pair, in kHz</source>
        <translation>Der Downlink des Nominalpaars, in kHz</translation>
    </message>
    <message>
        <source>Nominal transmit frequency</source>
        <translation>Nominale Sendefrequenz</translation>
    </message>
    <message>
        <source>The uplink of the nominal pair, in kHz</source>
        <translation>Der Uplink des Nominalpaars, in kHz</translation>
    </message>
    <message>
        <source>Actual receive frequency</source>
        <translation>Aktuelle Empfangsfrequenz</translation>
    </message>
    <message>
        <source>Actual transmit frequency</source>
        <translation>Aktuelle Sendefrequenz</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Keep the uplink where the rule says as the downlink moves (Ctrl+S)</source>
        <translation>Den Uplink dort halten, wo die Regel ihn verlangt, wenn der Downlink wandert (Strg+S)</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Holen</translation>
    </message>
    <message>
        <source>Take the radio's actual frequencies as the nominal pair (Ctrl+G)</source>
        <translation>Die aktuellen Frequenzen des Funkgeräts als Nominalpaar übernehmen (Strg+G)</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Satellite window</source>
        <translation>Satellitenfenster</translation>
    </message>
    <message>
        <source>Coming passes, the sky plot and where to tune (Ctrl+T)</source>
        <translation>Kommende Überflüge, die Himmelskarte und wohin abstimmen (Strg+T)</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>Everything the status bar said, with times (Ctrl+M)</source>
        <translation>Alles, was die Statuszeile sagte, mit Uhrzeit (Strg+M)</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Not read yet</source>
        <translation>Noch nicht gelesen</translation>
    </message>
    <message>
        <source>%1 kHz</source>
        <translation>%1 kHz</translation>
    </message>
</context>
<context>
    <name>MessageLog</name>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
</context>
<context>
    <name>PassTableView</name>
    <message>
        <source>Minimum elevation</source>
        <translation>Mindesterhebung</translation>
    </message>
    <message>
        <source>Culminating at least</source>
        <translation>Kulmination mindestens</translation>
    </message>
    <message>
        <source>Coming passes</source>
        <translation>Kommende Überflüge</translation>
    </message>
    <message>
        <source>Searching the next %1 hours…</source>
        <translation>Durchsuche die nächsten %1 Stunden…</translation>
    </message>
    <message>
        <source>Set your place to see the passes.</source>
        <translation>Ihren Standort setzen, um die Überflüge zu sehen.</translation>
    </message>
    <message>
        <source>No satellite with elements passes: press Update TLEs.</source>
        <translation>Kein Satellit mit Bahndaten fliegt über: TLEs aktualisieren drücken.</translation>
    </message>
    <message numerus="yes">
        <source>%n pass(es) in the next %1 hours</source>
        <translation>
            <numerusform>%n Überflug in den nächsten %1 Stunden</numerusform>
            <numerusform>%n Überflüge in den nächsten %1 Stunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RigServer</name>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>rigctld: a client kept the transmitter keyed for %1: Corvane un-keyed it.</source>
        <translation>rigctld: ein Client hielt den Sender %1 lang getastet: Corvane hat ihn losgelassen.</translation>
    </message>
    <message>
        <source>rigctld: the uplink is Sync's. In WSJT-X: Split None.</source>
        <translation>rigctld: den Uplink führt Sync. In WSJT-X: Split None.</translation>
    </message>
</context>
<context>
    <name>RotatorDialog</name>
    <message>
        <source>Rotator</source>
        <translation>Rotor</translation>
    </message>
    <message>
        <source>Move the rotator only once the satellite is this far from where it points: fewer, larger moves wear it less.</source>
        <translation>Den Rotor erst bewegen, wenn der Satellit so weit von seiner Richtung entfernt ist: weniger, größere Bewegungen schonen ihn.</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>At most one move in this time.</source>
        <translation>Höchstens eine Bewegung in dieser Zeit.</translation>
    </message>
    <message>
        <source>Turn to where the satellite rises this long before it does.</source>
        <translation>So lange vor dem Aufgang dorthin drehen, wo der Satellit aufgeht.</translation>
    </message>
    <message>
        <source>Between passes</source>
        <translation>Zwischen Überflügen</translation>
    </message>
    <message>
        <source>Park azimuth</source>
        <translation>Park-Azimut</translation>
    </message>
    <message>
        <source>Park elevation</source>
        <translation>Park-Erhebung</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation>Takt</translation>
    </message>
    <message>
        <source>Before AOS</source>
        <translation>Vor AOS</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Parken</translation>
    </message>
</context>
<context>
    <name>RotatorFollower</name>
    <message>
        <source>Rotator: as the pass goes</source>
        <translation>Rotor: wie der Überflug verläuft</translation>
    </message>
    <message>
        <source>Rotator: beyond 0° to 360°, no unwind</source>
        <translation>Rotor: über 0° bis 360° hinaus, ohne Zurückdrehen</translation>
    </message>
    <message>
        <source>Rotator: elevation over the zenith, no unwind</source>
        <translation>Rotor: Erhebung über den Zenit, ohne Zurückdrehen</translation>
    </message>
    <message>
        <source>Rotator: waits at its stop for the part beyond it</source>
        <translation>Rotor: wartet am Anschlag auf den Teil dahinter</translation>
    </message>
</context>
<context>
    <name>RotatorPanel</name>
    <message>
        <source>rotctld's host[:port], such as localhost</source>
        <translation>Rechner[:Port] von rotctld, etwa localhost</translation>
    </message>
    <message>
        <source>rotctld</source>
        <translation>rotctld</translation>
    </message>
    <message>
        <source>Where Hamlib's rotctld runs for your rotator; port 4533 unless given. Empty: no rotator.</source>
        <translation>Wo Hamlibs rotctld für Ihren Rotor läuft; Port 4533, wenn keiner angegeben ist. Leer: kein Rotor.</translation>
    </message>
    <message>
        <source>"%1" is not where a rotctld can be: give HOST or HOST:PORT.</source>
        <translation>„%1“ ist kein Ort für einen rotctld: RECHNER oder RECHNER:PORT angeben.</translation>
    </message>
    <message>
        <source>Where the rotator points</source>
        <translation>Wohin der Rotor zeigt</translation>
    </message>
    <message>
        <source>Follow with the rotator</source>
        <translation>Mit dem Rotor folgen</translation>
    </message>
    <message>
        <source>Point the rotator at the satellite: the AOS azimuth before AOS, then along the pass, never unwinding mid-pass.</source>
        <translation>Den Rotor auf den Satelliten richten: vor AOS auf den Azimut des Aufgangs, dann dem Überflug entlang, nie mitten im Überflug zurückdrehend.</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Rotator settings</source>
        <translation>Rotor-Einstellungen</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>not there</source>
        <translation>nicht erreichbar</translation>
    </message>
    <message>
        <source>points %1° %2°</source>
        <translation>zeigt auf %1° %2°</translation>
    </message>
    <message>
        <source> (its own %1° %2°)</source>
        <translation> (eigene Skala %1° %2°)</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>verbinde</translation>
    </message>
    <message>
        <source>The rotator cannot be moved that way: the settings are as they were.</source>
        <translation>So lässt sich der Rotor nicht bewegen: die Einstellungen bleiben, wie sie waren.</translation>
    </message>
    <message>
        <source>The rotator reaches azimuth %1° to %2°, elevation %3° to %4°.</source>
        <translation>Der Rotor erreicht Azimut %1° bis %2°, Erhebung %3° bis %4°.</translation>
    </message>
</context>
<context>
    <name>RotatorStatus</name>
    <message>
        <source>rotator off</source>
        <translation>Rotor aus</translation>
    </message>
    <message>
        <source>Rotator</source>
        <translation>Rotor</translation>
    </message>
    <message>
        <source>rotator on</source>
        <translation>Rotor an</translation>
    </message>
    <message>
        <source>Rotator on %1: azimuth %2° to %3°, elevation %4° to %5°.</source>
        <translation>Rotor an %1: Azimut %2° bis %3°, Erhebung %4° bis %5°.</translation>
    </message>
    <message>
        <source>Rotator on %1: %2. Trying again; the radio is not affected.</source>
        <translation>Rotor an %1: %2. Neuer Versuch; das Funkgerät ist nicht betroffen.</translation>
    </message>
    <message>
        <source>The rotator refused %1 (RPRT %2).</source>
        <translation>Der Rotor lehnte %1 ab (RPRT %2).</translation>
    </message>
    <message>
        <source>rotator %1° %2°</source>
        <translation>Rotor %1° %2°</translation>
    </message>
</context>
<context>
    <name>RotctldClient</name>
    <message>
        <source>rotctld closed the connection</source>
        <translation>rotctld hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>rotctld stopped answering</source>
        <translation>rotctld antwortet nicht mehr</translation>
    </message>
</context>
<context>
    <name>RotctldReader</name>
    <message>
        <source>rotctld sent a line too long</source>
        <translation>rotctld sandte eine zu lange Zeile</translation>
    </message>
    <message>
        <source>rotctld would not say its limits (RPRT %1)</source>
        <translation>rotctld nannte seine Grenzen nicht (RPRT %1)</translation>
    </message>
    <message>
        <source>rotctld answered p with %1</source>
        <translation>rotctld beantwortete p mit %1</translation>
    </message>
</context>
<context>
    <name>SatellitePanel</name>
    <message>
        <source>no elements</source>
        <translation>keine Bahndaten</translation>
    </message>
    <message>
        <source>no pass in 24 h</source>
        <translation>kein Überflug in 24 h</translation>
    </message>
    <message>
        <source>in view</source>
        <translation>sichtbar</translation>
    </message>
    <message>
        <source>AOS %1 UTC</source>
        <translation>AOS %1 UTC</translation>
    </message>
    <message>
        <source>no observer</source>
        <translation>kein Beobachter</translation>
    </message>
    <message>
        <source>inactive, %1</source>
        <translation>inaktiv, %1</translation>
    </message>
    <message>
        <source>may be inactive, %1</source>
        <translation>vielleicht inaktiv, %1</translation>
    </message>
    <message>
        <source>%1 cannot be followed: %2.</source>
        <translation>%1 kann nicht verfolgt werden: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be followed: its orbit passes below the ground.</source>
        <translation>%1 kann nicht verfolgt werden: seine Bahn führt unter den Erdboden.</translation>
    </message>
    <message>
        <source>%1's elements are %2 days old: press Update TLEs. Corvane tracks with elements up to %3 days old.</source>
        <translation>Die Bahndaten von %1 sind %2 Tage alt: TLEs aktualisieren drücken. Corvane verfolgt mit Bahndaten bis %3 Tage Alter.</translation>
    </message>
    <message>
        <source>%1's elements are dated %2 days ahead (%3 UTC): is the computer's clock right?</source>
        <translation>Die Bahndaten von %1 sind %2 Tage voraus datiert (%3 UTC): geht die Uhr des Computers richtig?</translation>
    </message>
    <message>
        <source>No satellite %1 in the catalogue.</source>
        <translation>Kein Satellit %1 im Katalog.</translation>
    </message>
    <message>
        <source>No orbital elements for %1 (catalogue number %2): press Update TLEs.</source>
        <translation>Keine Bahndaten für %1 (Katalognummer %2): TLEs aktualisieren drücken.</translation>
    </message>
    <message>
        <source>No orbital elements: press Update TLEs, or start Corvane with --tle FILE. Tracking by the nominal pair works without them.</source>
        <translation>Keine Bahndaten: TLEs aktualisieren drücken oder Corvane mit --tle DATEI starten. Die Verfolgung über das Nominalpaar geht auch ohne sie.</translation>
    </message>
    <message>
        <source>Set your locator or latitude,longitude first: the Doppler shift depends on where you are.</source>
        <translation>Zuerst Ihren Locator oder Breite,Länge angeben: die Dopplerverschiebung hängt davon ab, wo Sie sind.</translation>
    </message>
    <message>
        <source>The elements list %1 %2 times: the newest set, of %3 UTC, is used.</source>
        <translation>Die Bahndaten führen %1 %2-mal: der neueste Satz, von %3 UTC, wird verwendet.</translation>
    </message>
    <message>
        <source>Choose a satellite first.</source>
        <translation>Zuerst einen Satelliten wählen.</translation>
    </message>
    <message>
        <source>%1 is below the horizon: calibrate while you hear it.</source>
        <translation>%1 ist unter dem Horizont: kalibrieren, während Sie ihn hören.</translation>
    </message>
    <message>
        <source>%1 has no beacon in the catalogue: ask a partner where he hears you instead.</source>
        <translation>%1 hat keine Bake im Katalog: fragen Sie stattdessen einen Partner, wo er Sie hört.</translation>
    </message>
    <message>
        <source>Your dial is %1 kHz from where %2's beacon is heard: tune to the beacon first (no radio is off by more than %3 kHz).</source>
        <translation>Ihre Anzeige steht %1 kHz von der Bake von %2 entfernt: zuerst auf die Bake abstimmen (kein Funkgerät liegt mehr als %3 kHz daneben).</translation>
    </message>
    <message>
        <source>Your dial is outside %1's passband: the report must come from a contact through it.</source>
        <translation>Ihre Anzeige liegt außerhalb des Durchlassbereichs von %1: der Rapport muss aus einer Verbindung darüber stammen.</translation>
    </message>
    <message>
        <source>A transmit offset of %1 Hz is more than any radio's error (%2 kHz at most): check the report, or Reset.</source>
        <translation>Eine Sendeabweichung von %1 Hz ist mehr als der Fehler irgendeines Funkgeräts (höchstens %2 kHz): den Rapport prüfen oder Zurücksetzen.</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellit</translation>
    </message>
    <message>
        <source>Downloading TLEs: %1 %</source>
        <translation>Lade TLEs: %1 %</translation>
    </message>
    <message>
        <source>Downloading TLEs: %1 KB</source>
        <translation>Lade TLEs: %1 KB</translation>
    </message>
    <message>
        <source>Update TLEs</source>
        <translation>TLEs aktualisieren</translation>
    </message>
    <message>
        <source>Locator (JO62qm) or latitude,longitude</source>
        <translation>Locator (JO62qm) oder Breite,Länge</translation>
    </message>
    <message>
        <source>From the radio's GPS</source>
        <translation>Vom GPS des Funkgeräts</translation>
    </message>
    <message>
        <source>Use the place the IC705's GPS gives, when it has a fix, instead of the one you typed.</source>
        <translation>Den Standort vom GPS des IC705 verwenden, wenn es eine Position hat, statt des eingegebenen.</translation>
    </message>
    <message>
        <source>Correct the downlink too</source>
        <translation>Auch den Downlink korrigieren</translation>
    </message>
    <message>
        <source>Keep listening to the same station as the Doppler shift drifts; never while you turn the knob.</source>
        <translation>Dieselbe Station weiter hören, während die Dopplerverschiebung wandert; nie, während Sie am Knopf drehen.</translation>
    </message>
    <message>
        <source>Inactive satellites too</source>
        <translation>Auch inaktive Satelliten</translation>
    </message>
    <message>
        <source>List the satellites the catalogue knows as inactive as well.</source>
        <translation>Auch die Satelliten auflisten, die der Katalog als inaktiv führt.</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Überflug</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Doppler</source>
        <translation>Doppler</translation>
    </message>
    <message>
        <source>Tune</source>
        <translation>Abstimmen</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Beobachter</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Bahndaten</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>This pass</source>
        <translation>Dieser Überflug</translation>
    </message>
    <message>
        <source>Coming passes</source>
        <translation>Kommende Überflüge</translation>
    </message>
    <message>
        <source>from the GPS</source>
        <translation>vom GPS</translation>
    </message>
    <message>
        <source>yours</source>
        <translation>Ihrer</translation>
    </message>
    <message>
        <source>None: the nominal pair</source>
        <translation>Keiner: das Nominalpaar</translation>
    </message>
    <message>
        <source>No orbital elements: press Update TLEs.</source>
        <translation>Keine Bahndaten: TLEs aktualisieren drücken.</translation>
    </message>
    <message>
        <source>An FM satellite's downlink is always kept on its channel as heard, or where you tune against it.</source>
        <translation>Der Downlink eines FM-Satelliten bleibt immer auf seinem Kanal, wie er gehört wird, oder dort, wo Sie gegen ihn abstimmen.</translation>
    </message>
    <message>
        <source>No satellite chosen</source>
        <translation>Kein Satellit gewählt</translation>
    </message>
    <message>
        <source>Downloading TLEs…</source>
        <translation>Lade TLEs…</translation>
    </message>
    <message>
        <source>%1: no pass in the next 24 hours</source>
        <translation>%1: kein Überflug in den nächsten 24 Stunden</translation>
    </message>
    <message>
        <source>%1: LOS in %2, culminates at %3°</source>
        <translation>%1: LOS in %2, kulminiert bei %3°</translation>
    </message>
    <message>
        <source>%1: AOS in %2, culminates at %3°</source>
        <translation>%1: AOS in %2, kulminiert bei %3°</translation>
    </message>
    <message>
        <source>Azimuth %1°, elevation %2°</source>
        <translation>Azimut %1°, Erhebung %2°</translation>
    </message>
    <message>
        <source>downlink %1, uplink %2</source>
        <translation>Downlink %1, Uplink %2</translation>
    </message>
    <message>
        <source>%1 days old: press Update TLEs</source>
        <translation>%1 Tage alt: TLEs aktualisieren drücken</translation>
    </message>
    <message>
        <source>%1 days old</source>
        <translation>%1 Tage alt</translation>
    </message>
    <message>
        <source>Rotator</source>
        <translation>Rotor</translation>
    </message>
</context>
<context>
    <name>SatelliteSession</name>
    <message numerus="yes">
        <source>Satellite catalogue: %n entry(s) left out. %1</source>
        <translation>
            <numerusform>Satellitenkatalog: %n Eintrag ausgelassen. %1</numerusform>
            <numerusform>Satellitenkatalog: %n Einträge ausgelassen. %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The computer's clock is %1: set it right to about 0.2 s. Near TCA each second costs about 50 Hz on 70 cm, 170 Hz for the ISS.</source>
        <translation>Die Uhr des Computers geht %1: auf etwa 0,2 s genau stellen. Nahe TCA kostet jede Sekunde etwa 50 Hz auf 70 cm, 170 Hz bei der ISS.</translation>
    </message>
    <message>
        <source>The IC705's GPS puts you %1 km from the place you gave: using the GPS's %2.</source>
        <translation>Das GPS des IC705 sieht Sie %1 km vom angegebenen Standort entfernt: verwende den des GPS, %2.</translation>
    </message>
    <message>
        <source>Your place from the IC705's GPS: %1.</source>
        <translation>Ihr Standort vom GPS des IC705: %1.</translation>
    </message>
    <message>
        <source>Release Sync before choosing another satellite.</source>
        <translation>Sync lösen, bevor Sie einen anderen Satelliten wählen.</translation>
    </message>
    <message>
        <source>No satellite %1 in the catalogue.</source>
        <translation>Kein Satellit %1 im Katalog.</translation>
    </message>
    <message>
        <source>Tracking through %1: press Sync at AOS.</source>
        <translation>Verfolgung über %1: bei AOS Sync drücken.</translation>
    </message>
    <message>
        <source>The catalogue lists %1 as inactive.</source>
        <translation>Der Katalog führt %1 als inaktiv.</translation>
    </message>
    <message>
        <source>Release Sync, tune the beacon to where it belongs, then press "Beacon here".</source>
        <translation>Sync lösen, die Bake dorthin abstimmen, wo sie hingehört, dann „Bake hier“ drücken.</translation>
    </message>
    <message>
        <source>%1: your receiver reads %2 Hz high, by the beacon; kept for this satellite and radio.</source>
        <translation>%1: Ihr Empfänger zeigt laut Bake %2 Hz zu hoch; für diesen Satelliten und dieses Funkgerät gespeichert.</translation>
    </message>
    <message>
        <source>%1: your transmitter reads %2 Hz high, by your partner's report; kept for this satellite and radio.</source>
        <translation>%1: Ihr Sender zeigt laut Rapport Ihres Partners %2 Hz zu hoch; für diesen Satelliten und dieses Funkgerät gespeichert.</translation>
    </message>
    <message>
        <source>%1: calibration reset.</source>
        <translation>%1: Kalibrierung zurückgesetzt.</translation>
    </message>
    <message>
        <source>%1 is below the horizon, with no pass in the next 24 hours.</source>
        <translation>%1 ist unter dem Horizont, ohne Überflug in den nächsten 24 Stunden.</translation>
    </message>
    <message>
        <source>%1 is below the horizon: AOS in %2. Sync tracks all the same.</source>
        <translation>%1 ist unter dem Horizont: AOS in %2. Sync verfolgt trotzdem.</translation>
    </message>
    <message>
        <source>%1: LOS has passed. Sync still tracks; release it when you are done.</source>
        <translation>%1: LOS ist vorbei. Sync verfolgt weiter; lösen Sie es, wenn Sie fertig sind.</translation>
    </message>
</context>
<context>
    <name>SkyPlot</name>
    <message>
        <source>Sky plot of the pass</source>
        <translation>Himmelskarte des Überflugs</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>E</source>
        <translation>O</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>No pass in the next 24 hours</source>
        <translation>Kein Überflug in den nächsten 24 Stunden</translation>
    </message>
    <message>
        <source>No satellite chosen</source>
        <translation>Kein Satellit gewählt</translation>
    </message>
    <message>
        <source>AOS %1</source>
        <translation>AOS %1</translation>
    </message>
    <message>
        <source>LOS %1</source>
        <translation>LOS %1</translation>
    </message>
</context>
<context>
    <name>TleDownload</name>
    <message>
        <source>%1 is not an HTTPS address</source>
        <translation>%1 ist keine HTTPS-Adresse</translation>
    </message>
    <message>
        <source>TLE update failed: %1. The elements you had are kept.</source>
        <translation>TLE-Aktualisierung fehlgeschlagen: %1. Die bisherigen Bahndaten bleiben.</translation>
    </message>
    <message>
        <source>it redirects to %1, which is not HTTPS</source>
        <translation>sie leitet auf %1 um, das nicht HTTPS ist</translation>
    </message>
    <message>
        <source>the download is too large for element sets</source>
        <translation>der Download ist zu groß für Bahndaten</translation>
    </message>
    <message>
        <source>the download holds no element sets</source>
        <translation>der Download enthält keine Bahndaten</translation>
    </message>
    <message>
        <source>the download is no element sets (%1)</source>
        <translation>der Download sind keine Bahndaten (%1)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>TLEs updated: %n satellite(s).</source>
        <translation>
            <numerusform>TLEs aktualisiert: %n Satellit.</numerusform>
            <numerusform>TLEs aktualisiert: %n Satelliten.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TuningPanel</name>
    <message>
        <source>Your downlink in the passband</source>
        <translation>Ihr Downlink im Durchlassbereich</translation>
    </message>
    <message>
        <source>%1.%2 %3 MHz</source>
        <translation>%1.%2 %3 MHz</translation>
    </message>
    <message>
        <source>The channel is heard at %1.</source>
        <translation>Der Kanal ist auf %1 zu hören.</translation>
    </message>
    <message>
        <source>Downlink dials now: low edge %1, middle %2, high edge %3.</source>
        <translation>Downlink-Anzeige jetzt: untere Kante %1, Mitte %2, obere Kante %3.</translation>
    </message>
    <message>
        <source>The beacon is heard at %1.</source>
        <translation>Die Bake ist auf %1 zu hören.</translation>
    </message>
    <message>
        <source>Your dial is on the channel; the uplink goes to %1.</source>
        <translation>Ihre Anzeige steht auf dem Kanal; der Uplink geht auf %1.</translation>
    </message>
    <message>
        <source>Your dial is %1 kHz %2 the channel; the uplink goes to %3.</source>
        <translation>Ihre Anzeige steht %1 kHz %2 dem Kanal; der Uplink geht auf %3.</translation>
    </message>
    <message>
        <source>above</source>
        <translation>über</translation>
    </message>
    <message>
        <source>below</source>
        <translation>unter</translation>
    </message>
    <message>
        <source>You hear what the satellite sends on %1; send on %2 to be heard there.</source>
        <translation>Sie hören, was der Satellit auf %1 sendet; senden Sie auf %2, um dort gehört zu werden.</translation>
    </message>
    <message>
        <source>No satellite chosen</source>
        <translation>Kein Satellit gewählt</translation>
    </message>
    <message>
        <source>off the channel</source>
        <translation>neben dem Kanal</translation>
    </message>
    <message>
        <source>outside the passband</source>
        <translation>außerhalb des Durchlassbereichs</translation>
    </message>
</context>
</TS>