// serve-path.js - turns a request's target into a file inside the served folder, or a refusal.
//
// Usage:
//     const servePath = require('./serve-path');
//     const target = servePath.parseTarget(request.url);   // {segments, directory, query} or {refusal}
//     servePath.openInside(rootReal, target.segments, target.directory, (result) => ...);
//     // result: {fd, stats, real} for a regular file inside the folder (stats from fstat, with
//     // bigint fields), or {status} (301 with result.location, 404), or {status: 500} when the
//     // file system fails in another way.
//
// Two checks, both needed. parseTarget refuses, before any file is looked at, every target that
// is not a plain path of names: "." and ".." (also encoded), encoded "/" and "\", any "\",
// NUL, empty segments ("//etc/passwd"), targets that do not start with "/" (absolute-form
// "http://host/..." or "*") and anything that fails to decode. openInside then resolves the
// path with every symbolic link followed and serves it only if that real path lies inside the
// folder's real path, compared with a trailing separator so that "/srv/page2" is not inside
// "/srv/page"; a directory serves its index.html under the same check. The name is opened
// without blocking and without following a last link, and only what fstat says is a regular
// file is served: a FIFO or device swapped in is a 404, never a hung thread. On Linux the file
// that was opened is checked once more through /proc/self/fd, so a link swapped in between the
// check and the open is caught too.
//
// Limits: no folder listings; names are compared byte for byte (no case folding, no Unicode
// normalisation), as Linux's file systems do.
'use strict';

const fs = require('fs');
const path = require('path');

// Encoded characters that would change the path's structure once decoded: "/" "\" "." NUL.
const ENCODED_STRUCTURE = /%(2f|5c|2e|00)/i;

// The request target split into decoded path segments, or {refusal: reason} for one that is not
// a plain path. `directory` is true when the path ends with "/" (the root "/" among them).
function parseTarget(url) {
    if (typeof url !== 'string' || !url.startsWith('/')) return {refusal: 'not a path'};
    const queryAt = url.indexOf('?');
    const rawPath = queryAt < 0 ? url : url.slice(0, queryAt);
    const query = queryAt < 0 ? '' : url.slice(queryAt);
    if (rawPath.includes('\\') || rawPath.includes('\0') || rawPath.includes('#'))
        return {refusal: 'bad character'};
    if (ENCODED_STRUCTURE.test(rawPath)) return {refusal: 'encoded separator or dot'};
    const rawSegments = rawPath.slice(1).split('/');
    const directory = rawSegments[rawSegments.length - 1] === '';
    if (directory) rawSegments.pop();
    const segments = [];
    for (const raw of rawSegments) {
        let segment = null;
        try {
            segment = decodeURIComponent(raw);
        } catch (error) {
            return {refusal: 'cannot decode'};
        }
        if (segment === '' || segment === '.' || segment === '..') return {refusal: 'empty, . or .. segment'};
        if (segment.includes('/') || segment.includes('\\') || segment.includes('\0'))
            return {refusal: 'bad character'};
        segments.push(segment);
    }
    return {segments, directory, rawPath, query};
}

// True when `real` is the folder `rootReal` itself or lies inside it.
function isInside(rootReal, real) {
    const prefix = rootReal.endsWith(path.sep) ? rootReal : rootReal + path.sep;
    return real === rootReal || real.startsWith(prefix);
}

// The real path of an open descriptor, from Linux's /proc; null where there is none.
function descriptorPath(fd, callback) {
    fs.readlink('/proc/self/fd/' + fd, (error, linked) => callback(error ? null : linked));
}

function statusOf(error) {
    return error && (error.code === 'ENOENT' || error.code === 'ENOTDIR' || error.code === 'ELOOP' ||
                     error.code === 'EACCES' || error.code === 'ENAMETOOLONG')
               ? 404
               : 500;
}

// Opens `real` (already resolved and inside) without following a last link and without
// blocking: a FIFO or a device swapped in opens at once (O_NONBLOCK) instead of holding one of
// libuv's threads until a writer comes. The descriptor is checked once more and fstat says what
// it really is; the caller decides by that, never by an earlier stat of the name.
function openChecked(rootReal, real, callback) {
    const flags = fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK;
    fs.open(real, flags, (openError, fd) => {
        if (openError) {
            callback({status: statusOf(openError)});
            return;
        }
        const close = (result) => fs.close(fd, () => callback(result));
        descriptorPath(fd, (opened) => {
            if (opened !== null && opened !== real && !isInside(rootReal, opened)) {
                close({status: 404});
                return;
            }
            fs.fstat(fd, {bigint: true}, (statError, stats) => {
                if (statError) close({status: 500});
                else callback({fd, stats, real});
            });
        });
    });
}

// Resolves the segments under the folder and calls back with an open regular file inside it, a
// redirect for a directory named without its "/", or a refusal status. What the name is
// (file, folder, anything else) is taken from the open descriptor.
function openInside(rootReal, target, callback) {
    const candidate = path.join(rootReal, ...target.segments);
    fs.realpath(candidate, (realError, real) => {
        if (realError) {
            callback({status: statusOf(realError)});
            return;
        }
        if (!isInside(rootReal, real)) {
            callback({status: 404});
            return;
        }
        openChecked(rootReal, real, (result) => {
            if (result.fd === undefined) {
                callback(result);
            } else if (result.stats.isDirectory()) {
                fs.close(result.fd, () => {
                    if (!target.directory) {
                        callback({status: 301, location: target.rawPath + '/' + target.query});
                        return;
                    }
                    const index = {segments: target.segments.concat('index.html'), directory: false};
                    openInside(rootReal, index, (inner) => callback(inner.status === 301 ? {status: 404} : inner));
                });
            } else if (!result.stats.isFile() || target.directory) {
                fs.close(result.fd, () => callback({status: 404}));
            } else {
                callback(result);
            }
        });
    });
}

module.exports = {parseTarget, openInside, isInside};
