<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>CorvaneGui</name>
    <message numerus="yes">
        <source>rigctld %1:%2, %n client(s)</source>
        <translation>
            <numerusform>rigctld %1:%2, %n client</numerusform><numerusform>rigctld %1:%2, %n clients</numerusform></translation>
    </message>
</context>
<context>
    <name>PassTableView</name>
    <message numerus="yes">
        <source>%n pass(es) in the next %1 hours</source>
        <translation>
            <numerusform>%n pass in the next %1 hours</numerusform><numerusform>%n passes in the next %1 hours</numerusform></translation>
    </message>
</context>
<context>
    <name>RigServer</name>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform><numerusform>%n minutes</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform><numerusform>%n seconds</numerusform></translation>
    </message>
</context>
<context>
    <name>SatelliteSession</name>
    <message numerus="yes">
        <source>Satellite catalogue: %n entry(s) left out. %1</source>
        <translation>
            <numerusform>Satellite catalogue: %n entry left out. %1</numerusform><numerusform>Satellite catalogue: %n entries left out. %1</numerusform></translation>
    </message>
</context>
<context>
    <name>TleDownload</name>
    <message numerus="yes">
        <source>TLEs updated: %n satellite(s).</source>
        <translation>
            <numerusform>TLEs updated: %n satellite.</numerusform><numerusform>TLEs updated: %n satellites.</numerusform></translation>
    </message>
</context>
</TS>