'use strict';
// A SOAP peer for the error-report tests: the soap package serves the program's
// own service description on 127.0.0.1. Before it answers, the peer checks the
// request as it came over the wire and refuses (with a SOAP fault) anything the
// publisher's service would not read the same way.
//
//   node server.js <wsdl file> [port]
//
// Prints "listening <port>" once ready and one line "received <json>" per report
// it accepted for checking. It stops when its standard input closes (the test
// that started it has gone) or after ten minutes at the latest.
//
// The path of the endpoint chooses the answer:
//   /MedicalSrv.asmx              IsSuccess true, ClientRegCode echoes the fields as JSON
//   /MedicalSrv.asmx?case=reject  IsSuccess false with an ErrMsg
//   /MedicalSrv.asmx?case=fault   a SOAP fault
//   /MedicalSrv.asmx?case=slow    answers after 30 s
//   /error500                     HTTP 500 with a plain-text body
//   /notsoap                      HTTP 200 with an HTML page

const fs = require('fs');
const http = require('http');
const soap = require('soap');
const { DOMParser } = require('@xmldom/xmldom');

const NS = 'http://tempuri.org/';
const ENV = 'http://schemas.xmlsoap.org/soap/envelope/';
const FIELDS = ['MType', 'ItemType', 'MedicalID', 'QuestionText', 'Tel', 'QQ', 'Message', 'Ext'];

const wsdlFile = process.argv[2];
const port = Number(process.argv[3] || 0);
const wsdl = fs.readFileSync(wsdlFile, 'utf8');

function elementChildren(node) {
  const out = [];
  for (let c = node.firstChild; c; c = c.nextSibling) {
    if (c.nodeType === 1) out.push(c);
    else if (c.nodeType === 3 && c.data.trim() !== '') throw new Error('stray text in <' + node.localName + '>');
  }
  return out;
}

function expectElement(node, ns, name) {
  if (!node || node.namespaceURI !== ns || node.localName !== name)
    throw new Error('expected {' + ns + '}' + name + ', found ' +
                    (node ? '{' + (node.namespaceURI || '') + '}' + node.localName : 'nothing'));
}

function textOf(node) {
  for (let c = node.firstChild; c; c = c.nextSibling)
    if (c.nodeType === 1) throw new Error('<' + node.localName + '> holds markup, not text');
  return node.textContent;
}

// Returns the eight fields read from the raw request, or throws with the reason.
function checkRequest(req, raw) {
  const action = (req.headers.soapaction || '').replace(/^"(.*)"$/, '$1');
  if (action !== NS + 'SendErrorMedical') throw new Error('SOAPAction is "' + req.headers.soapaction + '"');
  const type = req.headers['content-type'] || '';
  if (!/^text\/xml\s*;\s*charset\s*=\s*"?utf-8"?\s*$/i.test(type)) throw new Error('Content-Type is "' + type + '"');
  let errors = [];
  const doc = new DOMParser({ onError: (level, msg) => { if (level !== 'warning') errors.push(msg); } })
    .parseFromString(raw, 'text/xml');
  if (errors.length) throw new Error('not well-formed: ' + errors.join('; '));
  const envelope = doc.documentElement;
  expectElement(envelope, ENV, 'Envelope');
  const envChildren = elementChildren(envelope);
  const body = envChildren[envChildren.length - 1];
  expectElement(body, ENV, 'Body');
  const ops = elementChildren(body);
  if (ops.length !== 1) throw new Error('Body holds ' + ops.length + ' elements');
  expectElement(ops[0], NS, 'SendErrorMedical');
  const parts = elementChildren(ops[0]);
  if (parts.length !== 2) throw new Error('SendErrorMedical holds ' + parts.length + ' elements');
  expectElement(parts[0], NS, 'errorInfo');
  expectElement(parts[1], NS, 'mark');
  if (textOf(parts[1]) !== 'ErrorBack') throw new Error('mark is "' + textOf(parts[1]) + '"');
  const fields = elementChildren(parts[0]);
  if (fields.length !== FIELDS.length) throw new Error('errorInfo holds ' + fields.length + ' elements');
  const values = {};
  fields.forEach((f, i) => {
    expectElement(f, NS, FIELDS[i]);
    values[FIELDS[i]] = textOf(f);
  });
  return values;
}

const service = {
  MedicalSrv: {
    MedicalSrvSoap: {
      SendErrorMedical(args, callback, headers, req) {
        let values;
        try {
          values = checkRequest(req, req.vellumRaw);
        } catch (e) {
          throw { Fault: { faultcode: 'soap:Client', faultstring: 'request refused: ' + e.message } };
        }
        process.stdout.write('received ' + JSON.stringify(values) + '\n');
        const which = new URL(req.url, 'http://127.0.0.1').searchParams.get('case');
        if (which === 'fault')
          throw { Fault: { faultcode: 'soap:Server', faultstring: '服务器忙，请稍后再试' } };
        const result = which === 'reject'
          ? { IsSuccess: false, ErrMsg: '该题目已有人反馈', ClientRegCode: '' }
          : { IsSuccess: true, ErrMsg: '', ClientRegCode: JSON.stringify(values) };
        const answer = { SendErrorMedicalResult: result };
        if (which === 'slow') setTimeout(() => callback(null, answer), 30000);
        else callback(null, answer);
      },
    },
  },
};

const server = http.createServer((req, res) => {
  if (req.url === '/error500') {
    res.writeHead(500, { 'Content-Type': 'text/plain' });
    res.end('Internal failure, try later');
  } else if (req.url === '/notsoap') {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<html><body><p>Maintenance</p></body></html>');
  } else {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('not found');
  }
});

server.listen(port, '127.0.0.1', () => {
  const soapServer = soap.listen(server, '/MedicalSrv.asmx', service, wsdl);
  soapServer.log = (kind, data, req) => {
    if (kind === 'received' && req) req.vellumRaw = data;
  };
  process.stdout.write('listening ' + server.address().port + '\n');
});

process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
setTimeout(() => process.exit(0), 10 * 60 * 1000).unref();
