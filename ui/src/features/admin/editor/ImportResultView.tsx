// The counts and warnings of a server page conversion, as the import dialog
// and the preview panel show them.
import { failedImagesLine, importSummary, warningLines, type NotionImportResult } from './notionImport';

export function ImportResultView({ result, warningLimit }: { result: NotionImportResult; warningLimit: number }) {
  const failed = failedImagesLine(result);
  const warnings = warningLines(result.warnings, warningLimit);
  return (
    <div className="flex flex-col gap-1 rounded-lg border border-white/8 bg-white/3 px-3 py-2 text-xs" data-testid="notion-result">
      <p className="text-emerald-300">{importSummary(result)}</p>
      {failed && <p className="text-amber-300">{failed}</p>}
      {warnings.length > 0 && (
        <ul className="flex flex-col gap-0.5 text-amber-200/90">
          {warnings.map((line, i) => (
            <li key={i} className="break-words">{line}</li>
          ))}
        </ul>
      )}
    </div>
  );
}
